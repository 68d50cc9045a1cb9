/** The Sources view's record of one source. */
export interface ConnectorState {
  connected: boolean;
  lastSync: string | null;
  errors: number;
  lastError: unknown;
}

/** By `SourceCatalog` id, in the order the Sources view reported them. */
export type ConnectorStates = Readonly<Record<string, ConnectorState>>;
