// The one stand-in for the host's injected bridge (window.__QUORIX_IPC__),
// shared by the unit tests (called directly under jsdom) and the page tests
// (handed to Playwright's addInitScript, which sends the function's source
// text into the page). So the function is self-contained: it uses nothing
// from outside its own body, and its options are plain JSON.
//
// It answers commands from a table of outcomes, plays the event facility
// (listen and unlisten) and the once-only configuration notice like the host
// does, hands http_exchange to `window.__fakeHostForward` when the test has
// set one (forwardExchange.mjs plays the host's side of it), and http_stream
// and http_stream_stop to `window.__fakeHostStream` and
// `window.__fakeHostStreamStop` (forwardStream.mjs), records every
// call with a JSON copy of its arguments (what the host would have received),
// and can hold calls of named commands until the test releases them.

/**
 * Installs the fake host into `window` and returns its controls, also left
 * at `window.__fakeHost` for tests that drive it from outside the page.
 * @param {import('./fakeHost.d.mts').FakeHostOptions} [options]
 * @returns {import('./fakeHost.d.mts').FakeHost}
 */
export function installFakeHost(options = {}) {
  const copy = (value) => (value === undefined ? undefined : JSON.parse(JSON.stringify(value)));
  const answers = { save_config: { value: null }, reset_config: { value: null }, ...copy(options.answers ?? {}) };
  // Handed out by the first take_config_notice, then null, as the host does.
  let configNotice = copy(options.configNotice ?? null);
  const takeNotice = () => {
    const notice = configNotice;
    configNotice = null;
    return { value: notice };
  };
  // The preferences beside the record, played like the host: saves merge
  // the named keys and answer them all.
  const preferenceDefaults = {
    recent_questions: [],
    local_folders: [],
    higher_contrast_text: false,
    briefing_notifications: true,
    seen_briefing: '',
    appearance: 'system',
    language: 'system',
  };
  let preferences = { ...preferenceDefaults, ...copy(options.preferences ?? {}) };
  // The login item, played like the host.
  let loginItem = options.loginItem === true;
  // The Ask requests kept before the page listened, each taken once, as the host does.
  const keptAskRequests = copy(options.keptAskRequests ?? []);
  // The window's frame, GTK's default layout unless given, played like the
  // host: a maximise or restore comes back as the frame's event; a minimise
  // and a close are only kept.
  let windowFrame = copy(options.windowFrame ?? { maximized: false, start: [], end: ['minimize', 'maximize', 'close'] });
  const windowActions = [];
  const setWindowFrame = (next) => {
    windowFrame = copy(next);
    emit('window://frame', windowFrame);
  };
  const playedCommands = {
    login_item_status: () => ({ enabled: loginItem }),
    set_login_item: ({ enabled }) => {
      loginItem = enabled === true;
      return { enabled: loginItem };
    },
    take_ask_request: () => keptAskRequests.shift() ?? null,
    get_window_frame: () => windowFrame,
    keep_start_picture: () => null,
    end_start_picture: () => null,
    forget_start_picture: () => null,
    window_control: ({ action }) => {
      if (!['minimize', 'toggle_maximize', 'close'].includes(action)) throw 'invalid args `action` for command `window_control`: expected minimize, toggle_maximize or close';
      windowActions.push(action);
      // The window manager's word comes on its own, not as the answer.
      if (action === 'toggle_maximize') queueMicrotask(() => setWindowFrame({ ...windowFrame, maximized: !windowFrame.maximized }));
      return null;
    },
    // The host's reading, for the addresses page tests type: the text without
    // the white space around it and its trailing slashes (tests that need
    // another reading answer read_service_address from the table).
    read_service_address: ({ address }) => ({ address: String(address).trim().replace(/\/+$/, '') }),
    // Every step passes unless `answers` says otherwise.
    check_connection: ({ address, saved }) => {
      const base = saved === true ? 'http://localhost:8000' : String(address ?? '');
      return [
        { name: 'Address', ok: true, detail: `${base} (asks GET ${base}/health)` },
        { name: 'Proxy', ok: true, detail: 'none: a direct connection (nothing configured)' },
        { name: 'Name lookup', ok: true, detail: 'localhost: 127.0.0.1, ::1' },
        { name: 'Connection', ok: true, detail: 'connected to 127.0.0.1 port 8000 in under 1 ms' },
        { name: 'GET /health', ok: true, detail: 'HTTP 200 in 3 ms; version 1.4.2' },
      ];
    },
    load_preferences: () => preferences,
    save_preferences: ({ changes }) => {
      if ('language' in changes && !['system', 'en', 'de', 'fr'].includes(changes.language)) throw `invalid language ${JSON.stringify(changes.language)}`;
      preferences = { ...preferences, ...changes };
      return preferences;
    },
    desktop_language: () => copy(options.desktopLanguage ?? { language: 'en', locale: 'en-US' }),
  };
  const heldNames = new Set(options.held ?? []);
  const held = [];
  const calls = [];
  const handlers = new Map();
  const subscriptions = new Map();
  let nextHandler = 1;
  const emit = (event, payload = null) => {
    for (const id of subscriptions.get(event) ?? []) handlers.get(id)?.({ event, id, payload });
  };

  // The event facility as the host keeps it: which handler ids listen to which event.
  const eventFacility = {
    'plugin:event|listen': ({ event, handler }) => {
      if (!subscriptions.has(event)) subscriptions.set(event, new Set());
      subscriptions.get(event).add(handler);
      return handler;
    },
    'plugin:event|unlisten': ({ event, eventId }) => {
      subscriptions.get(event)?.delete(eventId);
      return null;
    },
  };

  // The request goes out from the test's side (Node's fetch, or a stub of
  // it); what comes back travels as JSON, as the host's answer does. A
  // forwarder that throws fails the call, as the host's reach rule does.
  const forward = (args) =>
    Promise.resolve()
      .then(() => window.__fakeHostForward(args))
      .then(copy, (error) => Promise.reject(typeof error === 'string' ? error : String(error?.message ?? error)));

  // http_stream goes to `window.__fakeHostStream`, which sends the events
  // itself (forwardStream.mjs); the stream's id is checked here as the host
  // checks it, and kept while the stream is in flight.
  const streamsInFlight = new Set();
  const streamIdFault = (args, command) => {
    const id = args.stream_id;
    if (typeof id !== 'string') return `invalid args \`stream_id\` for command \`${command}\`: expected a string`;
    if (id.length < 1 || id.length > 128) return `invalid args \`stream_id\` for command \`${command}\`: expected text of 1 to 128 characters`;
    return null;
  };
  const stream = (args) => {
    const fault = streamIdFault(args, 'http_stream') ?? (streamsInFlight.has(args.stream_id) ? 'invalid args `stream_id` for command `http_stream`: a stream of that id is in flight' : null);
    if (fault !== null) return Promise.reject(fault);
    streamsInFlight.add(args.stream_id);
    return Promise.resolve()
      .then(() => window.__fakeHostStream(args))
      .then(copy, (error) => Promise.reject(typeof error === 'string' ? error : String(error?.message ?? error)))
      .finally(() => streamsInFlight.delete(args.stream_id));
  };
  // Answers null, also for a stream that has ended or was never sent.
  const stopStream = (args) => {
    const fault = streamIdFault(args, 'http_stream_stop');
    if (fault !== null) return Promise.reject(fault);
    return Promise.resolve()
      .then(() => (typeof window.__fakeHostStreamStop === 'function' ? window.__fakeHostStreamStop({ stream_id: args.stream_id }) : null))
      .then(() => null);
  };

  // An outcome from the table wins over the event facility, the notice and
  // the forwarders, so a test can refuse registrations or make any command
  // fail; a name with none of them fails as the host's own dispatcher does.
  const answer = (name, args, outcome = answers[name]) => {
    if (outcome === undefined && Object.hasOwn(eventFacility, name)) return Promise.resolve(eventFacility[name](args));
    if (outcome === undefined && Object.hasOwn(playedCommands, name)) {
      try {
        return Promise.resolve(copy(playedCommands[name](args)));
      } catch (error) {
        return Promise.reject(error);
      }
    }
    if (outcome === undefined && name === 'http_exchange' && typeof window.__fakeHostForward === 'function') return forward(args);
    if (outcome === undefined && name === 'http_stream' && typeof window.__fakeHostStream === 'function') return stream(args);
    if (outcome === undefined && name === 'http_stream_stop') return stopStream(args);
    if (outcome === undefined && name === 'take_config_notice') outcome = takeNotice();
    if (outcome === undefined) return Promise.reject(`command ${name} not found`);
    if ('error' in outcome) return Promise.reject(outcome.error);
    // A reset keeps only the look of text and the language, as the host does.
    if (name === 'reset_config')
      preferences = { ...preferenceDefaults, higher_contrast_text: preferences.higher_contrast_text, language: preferences.language };
    return Promise.resolve(copy(outcome.value));
  };

  window.__QUORIX_IPC__ = {
    invoke(name, args = {}) {
      const sent = copy(args);
      calls.push({ name, args: sent });
      if (!heldNames.has(name)) return Promise.resolve().then(() => answer(name, sent));
      return new Promise((resolve) => held.push({ name, settle: (outcome) => resolve(answer(name, sent, outcome)) }));
    },
    registerListener(handler) {
      const id = nextHandler++;
      handlers.set(id, handler);
      return id;
    },
    unregisterListener(id) {
      handlers.delete(id);
    },
  };

  const controls = {
    calls,
    callsOf: (name) => calls.filter((call) => call.name === name).map((call) => call.args),
    release: (name, outcome) => {
      const index = held.findIndex((call) => call.name === name);
      if (index < 0) return false;
      held.splice(index, 1)[0].settle(outcome === undefined ? undefined : copy(outcome));
      return true;
    },
    heldCount: (name) => held.filter((call) => call.name === name).length,
    preferences: () => copy(preferences),
    emit,
    windowActions: () => [...windowActions],
    setWindowFrame,
    listenerCount: (event) => [...(subscriptions.get(event) ?? [])].filter((id) => handlers.has(id)).length,
    handlerCount: () => handlers.size,
    uninstall: () => {
      delete window.__QUORIX_IPC__;
      delete window.__fakeHost;
    },
  };
  window.__fakeHost = controls;
  return controls;
}

/** The record the host seeds on a first run, pointed at the given service. */
export function defaultRecord(apiUrl, fields = {}) {
  return {
    deployment_mode: 'cloud',
    workspace_name: '',
    workspace_id: null,
    api_url: apiUrl,
    auth_token: null,
    onboarding_done: false,
    connected_sources: [],
    first_launch: true,
    ...fields,
  };
}
