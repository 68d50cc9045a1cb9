// The host's injected bridge, played in the page by an init script: it
// answers the four configuration commands and the event facility, records
// every call, and lets the test emit tray events and hold the first load.

/**
 * Runs in the page before any of its scripts.
 * @param {{ config: object | 'fail', appVersion: string | 'fail', holdLoadConfig?: boolean }} options
 */
export function fakeHostScript(options) {
  const calls = [];
  const handlers = new Map();
  const subscriptions = new Map();
  let nextHandler = 1;
  let releaseLoad = () => {};
  const loadGate = options.holdLoadConfig ? new Promise((resolve) => (releaseLoad = resolve)) : Promise.resolve();
  const copy = (value) => (value === undefined ? undefined : JSON.parse(JSON.stringify(value)));

  const commands = {
    load_config: async () => {
      await loadGate;
      if (options.config === 'fail') throw 'the configuration could not be read';
      return copy(options.config);
    },
    get_app_version: async () => {
      if (options.appVersion === 'fail') throw 'no version';
      return options.appVersion;
    },
    save_config: async () => null,
    reset_config: async () => null,
    'plugin:event|listen': async ({ event, handler }) => {
      if (!subscriptions.has(event)) subscriptions.set(event, new Set());
      subscriptions.get(event).add(handler);
      return handler;
    },
    'plugin:event|unlisten': async ({ event, eventId }) => {
      subscriptions.get(event)?.delete(eventId);
      return null;
    },
  };

  window.__QUORIX_IPC__ = {
    invoke(name, args = {}) {
      calls.push({ name, args: copy(args) });
      const command = commands[name];
      return command ? Promise.resolve().then(() => command(args)) : Promise.reject(`command ${name} not found`);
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

  window.__emitHostEvent = (event, payload = null) => {
    for (const id of subscriptions.get(event) ?? []) handlers.get(id)?.({ event, id, payload });
  };

  window.__fakeHost = {
    calls,
    releaseLoadConfig: () => releaseLoad(),
    listenerCount: (event) => [...(subscriptions.get(event) ?? [])].filter((id) => handlers.has(id)).length,
  };

  window.__policyViolations = [];
  document.addEventListener('securitypolicyviolation', (event) => window.__policyViolations.push(`${event.violatedDirective} ${event.blockedURI}`));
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
