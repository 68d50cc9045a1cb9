// The records the shell, the views and api share. Only types and constant
// tables live here: nothing that calls out or draws.
export type { AskFocusRequest } from './askFocusRequest';
export type { AiProviderId, ConfigObject, ConfigUpdate, DeploymentMode, DocumentSettings, QuorixConfig } from './config';
export type { ConnectorState, ConnectorStates } from './connectors';
export type { HealthState } from './health';
export type { HostResult } from './hostResult';
export { SourceCatalog, labelOf, sourceDesc, sourceLabel, type CatalogSource } from './sourceCatalog';
export type { ViewId } from './viewId';
