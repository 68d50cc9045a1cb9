// The records the shell, the views, the host door and the service requests
// share. Only types and constant tables live here: nothing that calls out or
// draws.
export type { AskFocusRequest } from './askFocusRequest';
export { AiProviderIds, DefaultServiceAddress, DeploymentModes, WorkspaceFields } from './config';
export type { AiProviderId, ConfigObject, ConfigUpdate, DeploymentMode, FieldKind, FormKey, FormValue, QuorixConfig, WorkspaceKey, WorkspaceRecord, WorkspaceSettings } from './config';
export type { ConnectorState, ConnectorStates } from './connectors';
export type { HealthState } from './health';
export type { HostResult } from './hostResult';
export { SourceCatalog, labelOf, sourceDesc, sourceLabel, type CatalogSource } from './sourceCatalog';
export type { ViewId } from './viewId';
