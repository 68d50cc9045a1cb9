// What the views and the shell use to reach the host and, through the host's
// http_exchange, the memory service and the AI provider: typed calls that
// settle with values, and the readers of what comes back. Nothing above this
// layer talks to the bridge.

export type { ApiFailure, ApiOk, ApiRefused, ApiResult, RequestOptions } from './http';
export { isProxyFailure } from './http';
export { failureReasonOf } from './failureReason';
export {
  appVersion,
  checkConnection,
  readConnectionSteps,
  type ConnectionCheckTarget,
  type ConnectionStep,
  hostPresent,
  listenToHost,
  openSignInAddress,
  pickFolders,
  loadConfig,
  readServiceAddress,
  savedServiceAddress,
  resetConfig,
  saveConfig,
  takeConfigNotice,
  takeAskRequest,
  quickAskStatus,
  setQuickAskShortcut,
  readAskRequest,
  readQuickAskStatus,
  readWindowFrame,
  windowFrame,
  controlWindow,
  AskRequestEvent,
  QuickAskStatusEvent,
  WindowFrameEvent,
  type CaptionButton,
  type WindowAction,
  type WindowFrame,
  BriefingNoticeClickedEvent,
  briefingOpened,
  notifyBriefingReady,
  type BriefingNoticeDelivery,
  type AskRequest,
  type QuickAskState,
  type QuickAskStatus,
  type ConfigNotice,
  type HostUnlisten,
} from './host';
export { useHostEvent } from './useHostEvent';
export { MaxLocalFolders, useLocalFolders, type LocalFolders } from './useLocalFolders';
export { fractionToPercent, roundHalfUp, scoreToPercent } from './percent';
export { formatRelativeTime } from './relativeTime';
export { countText } from './countText';
export {
  ConnectorSlugs,
  EmptyIngestStatus,
  connectorSlugOf,
  ingestFreshness,
  readAskReply,
  readBriefing,
  readConnectorStatus,
  readIngestStatus,
  type Answerer,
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
  AnthropicApiBase,
  OpenAiApiBase,
  ProviderTimeoutMs,
  answererOf,
  askProvider,
  missingKey,
  providerSetupOf,
  providerSystemPrompt,
  type ProviderFailure,
  type ProviderFailureReason,
  type ProviderOutcome,
  type ProviderPromptInput,
  type ProviderSetup,
} from './provider';
export {
  DefaultPreferences,
  loadPreferences,
  readPreferences,
  savePreferences,
  type KeptQuestion,
  type Preferences,
} from './preferences';
export { briefingKey } from './briefingKey';
export { loginItemStatus, setLoginItem } from './loginItem';
