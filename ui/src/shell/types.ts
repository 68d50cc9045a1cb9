// The records the shell holds and hands to the views.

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

/**
 * The configuration object: the host's record as load_config returned it,
 * plus what the document has set since. Keys the document does not read are
 * carried along untouched, so values are read defensively.
 */
export type ConfigObject = Readonly<Record<string, unknown>>;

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
