// Types of the shared fake host (fakeHost.mjs) for the TypeScript tests.
import type { HttpExchangeArgs } from './forwardExchange.d.mts';
import type { HttpStreamArgs } from './forwardStream.d.mts';

/** How the fake answers a command: with a JSON value, or by failing with an error text. */
export type FakeOutcome = { value: unknown } | { error: string };

export interface FakeHostOptions {
  /**
   * Outcomes by command name. save_config and reset_config answer null unless
   * given; "plugin:event|listen" and "plugin:event|unlisten" are played like
   * the host unless given, and so is take_config_notice (see configNotice);
   * http_exchange goes to `window.__fakeHostForward` when set, http_stream
   * to `window.__fakeHostStream` when set (its stream_id checked and kept
   * while in flight, as the host does), and http_stream_stop to
   * `window.__fakeHostStreamStop` (answering null); any other name
   * without an outcome fails with "command {name} not found".
   */
  answers?: Record<string, FakeOutcome>;
  /**
   * What take_config_notice answers the first time, as the host does after a
   * start whose configuration file could not be read; null after that, and
   * always null without this option.
   */
  configNotice?: { reason: string; kept_at: string };
  /** Commands whose calls wait until `release` settles them, oldest first. */
  held?: string[];
  /**
   * The preferences kept beside the record at start (defaults for the rest);
   * load_preferences and save_preferences are played like the host unless
   * `answers` names them.
   */
  preferences?: Record<string, unknown>;
  /** What desktop_language answers: English in en-US unless given. */
  desktopLanguage?: { language: string; locale: string };
  /** Whether the login item is on at start; login_item_status and set_login_item are played like the host. check_connection answers every step passed unless `answers` names it. */
  loginItem?: boolean;
  /** The Ask requests the host kept from before the page listened, handed out oldest first. */
  keptAskRequests?: { question: string | null }[];
  /**
   * The window's frame at start: GTK's default layout (the three buttons at
   * the end), not maximised, unless given. get_window_frame and
   * window_control are played like the host: a toggle_maximize comes back as
   * a "window://frame" event with the new frame.
   */
  windowFrame?: FakeWindowFrame;
}

export interface FakeWindowFrame {
  maximized: boolean;
  start: string[];
  end: string[];
}

export interface FakeCall {
  name: string;
  /** A JSON copy of the arguments, as the host would have received them. */
  args: Record<string, unknown>;
}

export interface FakeHost {
  calls: FakeCall[];
  callsOf(name: string): Array<Record<string, unknown>>;
  /** Settles the oldest held call of `name` with `outcome`, or with its table outcome; false when none is held. */
  release(name: string, outcome?: FakeOutcome): boolean;
  heldCount(name: string): number;
  /** The preferences as the fake host now keeps them. */
  preferences(): Record<string, unknown>;
  /** Delivers an event to the page's listeners of it, as the tray does. */
  emit(event: string, payload?: unknown): void;
  /** The window_control actions asked for, oldest first. */
  windowActions(): string[];
  /** Changes the frame as the window manager or the desktop would, and tells the page. */
  setWindowFrame(frame: FakeWindowFrame): void;
  /** Listeners of `event` that the host knows and the page still has a handler for. */
  listenerCount(event: string): number;
  /** Handlers the page has registered on the bridge, whether or not the host knows them. */
  handlerCount(): number;
  /** Removes the bridge and these controls; `window.__fakeHostForward` stays for the next fake host. */
  uninstall(): void;
}

export function installFakeHost(options?: FakeHostOptions): FakeHost;

/** The record the host seeds on a first run, pointed at the given service. */
export function defaultRecord(apiUrl: string, fields?: Record<string, unknown>): Record<string, unknown>;

declare global {
  interface Window {
    __fakeHost?: FakeHost;
    /** Answers http_exchange for the fake host: a JSON copy of the arguments in, the host's answer out. */
    __fakeHostForward?: (args: HttpExchangeArgs) => unknown;
    /** Answers http_stream for the fake host, sending its http://stream events itself. */
    __fakeHostStream?: (args: HttpStreamArgs) => unknown;
    /** Told of http_stream_stop: ends that stream's transfer. */
    __fakeHostStreamStop?: (args: { stream_id: string }) => unknown;
  }
}
