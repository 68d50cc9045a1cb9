// The records the shell holds and hands to the views.
import type { ConfigObject, HostResult } from '../api/host';

/** The ten screens; the first is the boot screen. */
export type ViewId =
  | 'loading'
  | 'mode'
  | 'connect'
  | 'build'
  | 'firstAsk'
  | 'ask'
  | 'briefing'
  | 'home'
  | 'sources'
  | 'settings';

export type DeploymentMode = 'cloud' | 'hybrid' | 'local';

export type { ConfigObject } from '../api/host';

/**
 * What a configuration update gives back once the host has answered the save:
 * the merged object, already shown, and the save's outcome. A failed save
 * leaves the change in the running document only, and `saved.error` says why
 * in the host's words.
 */
export interface ConfigUpdate {
  config: ConfigObject;
  saved: HostResult<null>;
}

export type HealthState = { status: 'checking'; latency: null } | { status: 'ok'; latency: number } | { status: 'offline'; latency: null };

/** The Sources view's record of one source. */
export interface ConnectorState {
  connected: boolean;
  lastSync: string | null;
  errors: number;
  lastError: unknown;
}

/** By `SourceCatalog` id, in the order the Sources view reported them. */
export type ConnectorStates = Readonly<Record<string, ConnectorState>>;

/**
 * The shell's word to the Ask view: put the focus in the input and, with a
 * question, ask it. `seq` tells one request from the next.
 */
export interface AskFocusRequest {
  seq: number;
  question: string | null;
}
