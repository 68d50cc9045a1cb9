// The document reaches the host, the memory service and the AI provider only
// through here.

export type { ApiFailure, ApiOk, ApiRefused, ApiResult, RequestOptions } from './http';
export {
  appVersion,
  listenToHost,
  loadConfig,
  resetConfig,
  saveConfig,
  takeConfigNotice,
  type ConfigNotice,
  type ConfigObject,
  type DocumentSettings,
  type HostResult,
  type HostUnlisten,
  type QuorixConfig,
} from './host';
export { fractionToPercent, roundHalfUp, scoreToPercent } from './percent';
export {
  ConnectorSlugs,
  EmptyIngestStatus,
  connectorSlugOf,
  ingestFreshness,
  readAskReply,
  readBriefing,
  readConnectorStatus,
  readIngestStatus,
  type AskAnswer,
  type AskSource,
  type BriefingArtifact,
  type BriefingSections,
  type ConnectorSlug,
  type ConnectorSourceId,
  type ConnectorStatus,
  type IngestActivity,
  type IngestConnector,
  type IngestStatus,
  type MemoryAnswer,
  type NeedsAttentionEntry,
  type ProviderAnswer,
} from './readers';
export {
  DefaultServiceAddress,
  DefaultTenantId,
  askMemory,
  getAuthUrl,
  getConnectorStatus,
  getHealth,
  getIngestStatus,
  getLatestBriefing,
  getServiceVersion,
  removeConnector,
  serviceAddress,
  syncConnector,
  tenantIdOf,
  type RemovalResult,
  type ServiceTarget,
  type SyncResult,
} from './memoryService';
export {
  ProviderApiBase,
  askProvider,
  providerSystemPrompt,
  type ProviderFailure,
  type ProviderFailureReason,
  type ProviderOutcome,
  type ProviderPromptInput,
} from './provider';
