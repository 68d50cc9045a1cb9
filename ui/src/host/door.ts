// The page's one door to the host: the only file that calls the bridge. It
// holds the workspace record's commands, the notice about an unreadable
// record, the version, the requests the host sends for the page, the folder
// picker, the system's default handler, the briefing notice, streamed
// replies and the host's events; the rest of the host room (history,
// preferences, the login item) calls through `callHost`. Every call settles
// with a value, the host's answer or the reason it failed in the host's own
// words; nothing here throws. Page and host ship as one program, so every
// command named here is one the host knows.
import { invoke, listen, NO_HOST_ERROR, openDialog, openWithDefaultHandler as openWithHandler, type HostEvent, type UnlistenFn } from '../bridge';
import { WorkspaceFields, type ConfigObject, type FieldKind, type HostResult, type WorkspaceKey } from '../model';
import { withoutDirectionControls } from '../widgets/serviceText';

/** Whether the program runs this page: outside it, every call here fails. */
export { hostPresent } from '../bridge';

/**
 * The host's word that the configuration file could not be read at start
 * (corrupt, cut short, unreadable, too large…): it kept the file aside and
 * started from its default record.
 */
export interface ConfigNotice {
  /** Why the file could not be read, in the host's words. */
  reason: string;
  /** The absolute path of the copy the host kept. */
  keptAt: string;
}

/** Removes a listener at once; the promise says whether the host was told. */
export type HostUnlisten = () => Promise<HostResult<null>>;

const isText = (value: unknown) => typeof value === 'string';

const IsOfKind: Record<FieldKind, (value: unknown) => boolean> = {
  text: isText,
  'optional text': (value) => value === null || isText(value),
  truth: (value) => typeof value === 'boolean',
  'text list': (value) => Array.isArray(value) && value.every(isText),
};

/** Whether the value may stand under the key: any value under a key the record does not know. */
const keepsKind = (key: string, value: unknown) => !Object.hasOwn(WorkspaceFields, key) || IsOfKind[WorkspaceFields[key as WorkspaceKey].kind](value);

/** The host's error text as it was given, or the best text we can make of another kind of failure. */
export function errorText(reason: unknown): string {
  if (typeof reason === 'string') return reason;
  if (reason instanceof Error) return reason.message || reason.name;
  try {
    return JSON.stringify(reason) ?? String(reason);
  } catch {
    return String(reason);
  }
}

function describe(value: unknown): string {
  if (value === null) return 'null';
  if (value === undefined) return 'nothing';
  if (Array.isArray(value)) return 'a list';
  if (typeof value === 'string') return value === '' ? 'empty text' : 'text';
  if (typeof value === 'object') return 'an object';
  return `a ${typeof value}`;
}

// With the u flag a surrogate pair is one code point, so only a lone half matches.
const LoneSurrogate = /\p{Cs}/u;

function holdsLoneSurrogate(value: unknown): boolean {
  if (typeof value === 'string') return LoneSurrogate.test(value);
  if (Array.isArray(value)) return value.some(holdsLoneSurrogate);
  if (typeof value === 'object' && value !== null) {
    return Object.entries(value).some(([key, inner]) => LoneSurrogate.test(key) || holdsLoneSurrogate(inner));
  }
  return false;
}

/**
 * Why the configuration cannot travel to the host, naming the field, or null
 * when it can. A lone surrogate is not Unicode: JSON.stringify writes it as an
 * escape that the host's JSON reader refuses, and the host would see only a
 * message it cannot parse. Text at any depth counts, named by its top-level field.
 */
export function unsendableTextError(config: ConfigObject): string | null {
  for (const [key, value] of Object.entries(config)) {
    if (LoneSurrogate.test(key)) return 'a field name holds text that is not valid Unicode (a lone surrogate)';
    if (holdsLoneSurrogate(value)) return `\`${key}\` holds text that is not valid Unicode (a lone surrogate)`;
  }
  return null;
}

/**
 * Reads load_config's answer: it must be an object. A known key whose value
 * has the wrong type is dropped, as if the host had not sent it; the others,
 * unknown keys included, are kept as they are.
 */
export function readConfigObject(answer: unknown): HostResult<ConfigObject> {
  if (typeof answer !== 'object' || answer === null || Array.isArray(answer)) {
    return { ok: false, error: `load_config answered with ${describe(answer)}, not a configuration record` };
  }
  const kept = Object.entries(answer).filter(([key, value]) => keepsKind(key, value));
  return { ok: true, value: Object.fromEntries(kept) };
}

/** Runs a bridge call and settles with its result or its failure's text, whichever way it fails. */
async function settle<T>(bridgeCall: () => Promise<T>): Promise<HostResult<T>> {
  try {
    return { ok: true, value: await bridgeCall() };
  } catch (reason) {
    return { ok: false, error: errorText(reason) };
  }
}

const call = (name: string, args: Record<string, unknown> = {}) => settle(() => invoke(name, args));

/** Calls a host command by name: its answer, still to be read, or why it failed in the host's words. */
export function callHost(name: string, args: Record<string, unknown> = {}): Promise<HostResult<unknown>> {
  return call(name, args);
}

const done = (result: HostResult<unknown>): HostResult<null> => (result.ok ? { ok: true, value: null } : result);

export async function loadConfig(): Promise<HostResult<ConfigObject>> {
  const answer = await call('load_config');
  return answer.ok ? readConfigObject(answer.value) : answer;
}

/**
 * Sends the whole configuration object; the host keeps the record's eight keys
 * and the six workspace settings beside it. Text that could not arrive intact
 * is refused here, before the host is called, with the field that holds it.
 */
export async function saveConfig(config: ConfigObject): Promise<HostResult<null>> {
  const unsendable = unsendableTextError(config);
  if (unsendable !== null) return { ok: false, error: unsendable };
  return done(await call('save_config', { config }));
}

/**
 * The host's reading of a service address (src/outside/service_address.h):
 * what a save keeps and every request is built from, or why it cannot be
 * used, in the host's words.
 */
export async function readServiceAddress(address: string): Promise<HostResult<string>> {
  const answer = await call('read_service_address', { address });
  if (!answer.ok) return answer;
  const reading = (answer.value as { address?: unknown } | null)?.address;
  if (typeof reading === 'string') return { ok: true, value: reading };
  return { ok: false, error: `read_service_address answered with ${describe(answer.value)}, not an address` };
}

/**
 * The saved service address as the host reads it, the default one when none
 * is saved: what a page that could not load the record sends to.
 */
export async function savedServiceAddress(): Promise<HostResult<string | null>> {
  const answer = await call('saved_service_address');
  if (!answer.ok) return answer;
  const address = (answer.value as { address?: unknown } | null)?.address;
  return typeof address === 'string' ? { ok: true, value: address } : { ok: true, value: null };
}

/** The host stores its default record again. */
export async function resetConfig(): Promise<HostResult<null>> {
  return done(await call('reset_config'));
}

/**
 * Takes the host's notice about a configuration it could not read at start.
 * The host gives it once: later calls, and every start whose file was read,
 * answer null.
 */
export async function takeConfigNotice(): Promise<HostResult<ConfigNotice | null>> {
  const answer = await call('take_config_notice');
  if (!answer.ok) return answer;
  return readConfigNotice(answer.value);
}

/**
 * Reads take_config_notice's answer: null, or {"reason", "kept_at"} with
 * both texts and a path. The host gives a notice only once, so an empty
 * reason still counts: the path is what the user needs.
 */
function readConfigNotice(answer: unknown): HostResult<ConfigNotice | null> {
  if (answer === null) return { ok: true, value: null };
  if (typeof answer === 'object' && !Array.isArray(answer)) {
    const { reason, kept_at: keptAt } = answer as { reason?: unknown; kept_at?: unknown };
    if (typeof reason === 'string' && typeof keptAt === 'string' && keptAt !== '') return { ok: true, value: { reason, keptAt } };
  }
  return { ok: false, error: `take_config_notice answered with ${describe(answer)}, not a notice with a reason and a path` };
}

/**
 * A request for the host to send (http_exchange): the page makes none itself,
 * its policy admits only its own origin. src/commands/http_exchange.h holds
 * the contract.
 */
export type HttpExchangeArgs = {
  /** Absolute; built from the host's reading of the service address, sent as it is. */
  url: string;
  method: 'GET' | 'POST' | 'DELETE';
  /** Sent in this order. */
  headers: Array<[string, string]>;
  body: string | null;
  /** null: no limit. */
  timeout_ms: number | null;
  read: 'never' | 'on-success' | 'always';
  /** Settings' "Test" of an address typed but not saved; absent otherwise. */
  typed_address?: true;
};

/** The host's answer, still to be read, or why the call failed; `noHost` when no host runs the page. */
export type HttpExchangeCall = { ok: true; value: unknown } | { ok: false; error: string; noHost: boolean };

export async function httpExchange(args: HttpExchangeArgs): Promise<HttpExchangeCall> {
  const answer = await call('http_exchange', args);
  return answer.ok ? answer : { ...answer, noHost: answer.error === NO_HOST_ERROR };
}

/**
 * A request whose 2xx reply's body the host hands over as it arrives
 * (http_stream, src/commands/http_stream.h): http_exchange's arguments
 * without `read`, and the page's name for the stream.
 */
export type HttpStreamArgs = Omit<HttpExchangeArgs, 'read'> & { stream_id: string };

/** The host's event with a streamed body's next text. */
export const HttpStreamEvent = 'http://stream';

export interface HttpStreamPiece {
  streamId: string;
  /** The body's text since the last event, cut between characters. */
  text: string;
}

/** Reads an http://stream payload: {stream_id, text}; null for anything else. */
export function readHttpStreamPiece(payload: unknown): HttpStreamPiece | null {
  if (typeof payload !== 'object' || payload === null || Array.isArray(payload)) return null;
  const { stream_id: streamId, text } = payload as Record<string, unknown>;
  return typeof streamId === 'string' && typeof text === 'string' ? { streamId, text } : null;
}

/** Starts the stream; settles with the host's answer once the transfer has ended (still to be read). */
export async function httpStream(args: HttpStreamArgs): Promise<HttpExchangeCall> {
  const answer = await call('http_stream', args);
  return answer.ok ? answer : { ...answer, noHost: answer.error === NO_HOST_ERROR };
}

/** Ends the stream at once; its http_stream call then answers the failure "stopped". */
export async function httpStreamStop(streamId: string): Promise<HostResult<null>> {
  return done(await call('http_stream_stop', { stream_id: streamId }));
}

export async function appVersion(): Promise<HostResult<string>> {
  const answer = await call('get_app_version');
  if (!answer.ok) return answer;
  if (typeof answer.value === 'string' && answer.value !== '') return { ok: true, value: answer.value };
  return { ok: false, error: `get_app_version answered with ${describe(answer.value)}, not a version` };
}

/** Listens to one of the host's events until the returned removal is called. */
export async function listenToHost<T = unknown>(event: string, handler: (event: HostEvent<T>) => void): Promise<HostResult<HostUnlisten>> {
  const listening = await settle<UnlistenFn>(() => listen(event, handler));
  if (!listening.ok) return listening;
  const unlisten = listening.value;
  return { ok: true, value: async () => done(await settle(unlisten)) };
}

/**
 * The desktop's folder picker, several folders at once: the chosen paths,
 * none when the user cancelled.
 */
export async function pickFolders(title: string): Promise<HostResult<string[]>> {
  const answer = await settle(() => openDialog({ directory: true, multiple: true, title }));
  if (!answer.ok) return answer;
  const picked: unknown = answer.value;
  if (picked === null) return { ok: true, value: [] };
  if (typeof picked === 'string') return { ok: true, value: [picked] };
  if (Array.isArray(picked) && picked.every((path) => typeof path === 'string')) return { ok: true, value: picked };
  return { ok: false, error: `plugin:dialog|open answered with ${describe(picked)}, not paths` };
}

/** Has the system's default handler open a web, mail or phone address. */
export async function openWithDefaultHandler(address: string): Promise<HostResult<null>> {
  return done(await settle(() => openWithHandler(address)));
}

/** Has the system's browser open a sign-in address; the host opens http and https only. */
export async function openSignInAddress(address: string): Promise<HostResult<null>> {
  return done(await call('open_oauth', { url: address }));
}

/** The host's word to open Ask: from `quorix-desktop --ask [QUESTION…]` or the global shortcut. */
export interface AskRequest {
  /** The question to ask at once, or null to open Ask with the focus in its input. */
  question: string | null;
}

/** The host event that carries an `AskRequest` while the page listens. */
export const AskRequestEvent = 'quick-ask://ask';

/**
 * Reads an ask request's payload: an object with a non-empty text `question`,
 * or anything else for none. The question comes without direction controls:
 * it goes into Ask's input, which cannot isolate them, and an override there
 * would show words other than the ones sent.
 */
export function readAskRequest(payload: unknown): AskRequest {
  if (typeof payload === 'object' && payload !== null && !Array.isArray(payload)) {
    const { question } = payload as { question?: unknown };
    const text = typeof question === 'string' ? withoutDirectionControls(question).trim() : '';
    if (text !== '') return { question: text };
  }
  return { question: null };
}

/**
 * Takes the ask request that came before the page listened (a start with
 * `--ask`), once; null when there is none.
 */
export async function takeAskRequest(): Promise<HostResult<AskRequest | null>> {
  const answer = await call('take_ask_request');
  if (!answer.ok) return answer;
  return { ok: true, value: answer.value === null ? null : readAskRequest(answer.value) };
}

/** How the global "Quick ask" shortcut stands on this desktop. */
export type QuickAskState = 'portal' | 'grabbed' | 'pending' | 'off' | 'unavailable' | 'taken' | 'invalid';

export interface QuickAskStatus {
  state: QuickAskState;
  /** The keys as the program asked for them ("Ctrl+Alt+Space"); empty when off. */
  keys: string;
  /** The keys as the desktop shows them, when it said (the portal), else empty. */
  trigger: string;
  /** Why it is not registered, in plain words, or empty. */
  reason: string;
  /** The keys used when the user has chosen none. */
  default_keys: string;
  /** The command to bind in the desktop's own keyboard settings. */
  command: string;
}

/** The event the host sends when the shortcut's status changes (the desktop answered, the keys changed). */
export const QuickAskStatusEvent = 'quick-ask://status';

const QuickAskStates: ReadonlySet<string> = new Set(['portal', 'grabbed', 'pending', 'off', 'unavailable', 'taken', 'invalid']);

export function readQuickAskStatus(value: unknown): QuickAskStatus | null {
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return null;
  const record = value as Record<string, unknown>;
  if (typeof record.state !== 'string' || !QuickAskStates.has(record.state)) return null;
  const text = (key: string): string => {
    const value = record[key];
    return typeof value === 'string' ? value : '';
  };
  return {
    state: record.state as QuickAskState,
    keys: text('keys'),
    trigger: text('trigger'),
    reason: text('reason'),
    default_keys: text('default_keys'),
    command: text('command'),
  };
}

/** The shortcut's status as the host holds it now. */
export async function quickAskStatus(): Promise<HostResult<QuickAskStatus>> {
  const answer = await call('quick_ask_status');
  if (!answer.ok) return answer;
  const status = readQuickAskStatus(answer.value);
  return status ? { ok: true, value: status } : { ok: false, error: `quick_ask_status answered with ${describe(answer.value)}, not a status` };
}

/**
 * Keeps the "Quick ask" keys beside the record and registers them: text such
 * as "Ctrl+Alt+Space", empty text to turn them off, null for the default.
 * Answers the status that follows.
 */
export async function setQuickAskShortcut(keys: string | null): Promise<HostResult<QuickAskStatus>> {
  const answer = await call('set_quick_ask_shortcut', { keys });
  if (!answer.ok) return answer;
  const status = readQuickAskStatus(answer.value);
  return status ? { ok: true, value: status } : { ok: false, error: `set_quick_ask_shortcut answered with ${describe(answer.value)}, not a status` };
}

/** A caption button the title bar draws in place of the system frame's. */
export type CaptionButton = 'minimize' | 'maximize' | 'close';

/** The window's frame as the host tells it: its state, and the desktop's caption buttons on each side, in order. */
export interface WindowFrame {
  maximized: boolean;
  start: CaptionButton[];
  end: CaptionButton[];
}

/** What a caption button asks of the window; close is the system close command, which ends the program. */
export type WindowAction = 'minimize' | 'toggle_maximize' | 'close';

/** The event the host sends whenever the frame changes: the window manager maximised it, the desktop moved the buttons. */
export const WindowFrameEvent = 'window://frame';

const CaptionButtons: ReadonlySet<string> = new Set(['minimize', 'maximize', 'close']);

/** Reads a frame record; a name it does not know is left out, anything else that is not a frame gives null. */
export function readWindowFrame(value: unknown): WindowFrame | null {
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return null;
  const { maximized, start, end } = value as Record<string, unknown>;
  if (typeof maximized !== 'boolean' || !Array.isArray(start) || !Array.isArray(end)) return null;
  const buttons = (side: unknown[]) => side.filter((name): name is CaptionButton => typeof name === 'string' && CaptionButtons.has(name));
  return { maximized, start: buttons(start), end: buttons(end) };
}

/** The frame as the host holds it now. */
export async function windowFrame(): Promise<HostResult<WindowFrame>> {
  const answer = await call('get_window_frame');
  if (!answer.ok) return answer;
  const frame = readWindowFrame(answer.value);
  return frame ? { ok: true, value: frame } : { ok: false, error: `get_window_frame answered with ${describe(answer.value)}, not a window frame` };
}

/** Minimises, maximises or restores, or closes the window; the new state comes as a `WindowFrameEvent`. */
export async function controlWindow(action: WindowAction): Promise<HostResult<null>> {
  return done(await call('window_control', { action }));
}

/** The view now showing is worth a picture for the next start's first frame. */
export async function keepStartPicture(): Promise<HostResult<null>> {
  return done(await call('keep_start_picture'));
}

/** The workspace the start picture shows is gone: so is the picture. */
export async function forgetStartPicture(): Promise<HostResult<null>> {
  return done(await call('forget_start_picture'));
}

/** The page's own first view is up: the start picture standing in for it goes. */
export async function endStartPicture(): Promise<HostResult<null>> {
  return done(await call('end_start_picture'));
}

/**
 * Whether the desktop's notification service took the briefing notice; when
 * it did not (none runs, it refused, it did not answer in time), the host's
 * tray icon asks for attention instead.
 */
export type BriefingNoticeDelivery = { delivered: true } | { delivered: false; reason: string };

/**
 * The desktop notice of a new briefing, through the host, which writes its
 * words: the page says only how many items need attention.
 */
export async function notifyBriefingReady(attention: number): Promise<HostResult<BriefingNoticeDelivery>> {
  const answer = await call('notify_briefing_ready', { attention: Math.max(0, Math.floor(attention)) });
  if (!answer.ok) return answer;
  const { delivered, reason } = (typeof answer.value === 'object' && answer.value !== null ? answer.value : {}) as { delivered?: unknown; reason?: unknown };
  if (delivered === true) return { ok: true, value: { delivered: true } };
  if (delivered === false) return { ok: true, value: { delivered: false, reason: typeof reason === 'string' ? reason : '' } };
  return { ok: false, error: `notify_briefing_ready answered with ${describe(answer.value)}, not a delivery` };
}

/** Tells the host that Briefing is shown, so nothing waits behind its tray icon any more. */
export async function briefingOpened(): Promise<HostResult<null>> {
  return done(await call('briefing_opened'));
}

/** The host's event when the user clicks the briefing notice, or the tray icon while a briefing waits: open Briefing. */
export const BriefingNoticeClickedEvent = 'notification://briefing';

/** One step of the host's connection check; `ok` null when the check stopped before it. */
export interface ConnectionStep {
  name: string;
  ok: boolean | null;
  detail: string;
}

/** What the connection check asks: the saved service address, or the one typed. */
export type ConnectionCheckTarget = { saved: true } | { address: string };

/** Reads check_connection's answer: a list of {name, ok, detail}; null for anything else. */
export function readConnectionSteps(value: unknown): ConnectionStep[] | null {
  if (!Array.isArray(value)) return null;
  const steps: ConnectionStep[] = [];
  for (const entry of value as unknown[]) {
    if (typeof entry !== 'object' || entry === null) return null;
    const { name, ok, detail } = entry as Record<string, unknown>;
    if (typeof name !== 'string' || typeof detail !== 'string' || (ok !== null && typeof ok !== 'boolean')) return null;
    steps.push({ name, ok, detail });
  }
  return steps;
}

/**
 * The host walks the way to the service's /health one step at a time
 * (src/commands/connection_check.h): address, proxy, name lookup,
 * connection, TLS, GET /health. It sends no key. May take seconds.
 */
export async function checkConnection(target: ConnectionCheckTarget): Promise<HostResult<ConnectionStep[]>> {
  const answer = await call('check_connection', 'saved' in target ? { saved: true } : { address: target.address, saved: false });
  if (!answer.ok) return answer;
  const steps = readConnectionSteps(answer.value);
  return steps ? { ok: true, value: steps } : { ok: false, error: `check_connection answered with ${describe(answer.value)}, not a list of steps` };
}
