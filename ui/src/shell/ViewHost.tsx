import { AskView, BriefingView, BuildMemoryView, HomeView, ModeChooserView, SettingsView, SourcesView } from '../views';
import { providerSetupOf } from '../services/provider';
import type { IngestStatus } from '../services/readers';
import type { QuickAskStatus } from '../host/door';
import type { AskFocusRequest, ConfigObject, ConfigUpdate, ConnectorStates, HealthState, HostResult, ViewId } from '../model';
import { configText } from './configUpdate';

/** What the views may ask of the shell; each is carried out by the shell alone. */
export interface ShellActions {
  show: (view: ViewId) => void;
  /** Lays the fields over the current configuration, shows the result at once and saves it; resolves once the host has answered. */
  updateConfig: (fields: ConfigObject) => Promise<ConfigUpdate>;
  /** Empties the running configuration and opens the mode chooser whatever the host answered; resolves with its answer. */
  reset: () => Promise<HostResult<null>>;
  /** A total the service reported elsewhere (the build); null leaves the shell's own. */
  setDocCount: (count: number | null) => void;
  setConnectorStates: (states: ConnectorStates) => void;
  /** Keeps and registers the "Quick ask" keys; resolves with the host's new status. */
  setQuickAskKeys: (keys: string | null) => Promise<HostResult<QuickAskStatus>>;
  /** Read at the moment of the call, not of the render. */
  currentConfig: () => ConfigObject | null;
}

interface ViewHostProps {
  view: ViewId;
  config: ConfigObject;
  apiBase: string;
  tenantId: string;
  health: HealthState;
  /** The shell's one ingest poll, or null before its first record. */
  ingest: IngestStatus | null;
  /** Documents in the memory, or null while nobody has said. */
  docCount: number | null;
  connectorStates: ConnectorStates;
  loadFailure: string | null;
  actions: ShellActions;
  /** For the Ask view: the oldest of the shell's Ask requests not handled yet, to focus its input (and ask its question) once. */
  askRequest?: AskFocusRequest | null;
  /** How many questions of those requests are still to be asked. */
  askQuestionsWaiting?: number;
  onAskRequestHandled?: (seq: number) => void;
  quickAsk?: QuickAskStatus | null;
}

function connectedIds(states: ConnectorStates): string[] {
  return Object.keys(states).filter((id) => states[id]?.connected === true);
}

// "firstAsk" and "ask" render the same Ask view in the same place, as do
// "connect" and "sources" with the Sources view, so switching between them
// keeps the view's state.
export function ViewHost({
  view,
  config,
  apiBase,
  tenantId,
  health,
  ingest,
  docCount,
  connectorStates,
  loadFailure,
  actions,
  askRequest = null,
  askQuestionsWaiting = 0,
  onAskRequestHandled,
  quickAsk = null,
}: ViewHostProps) {
  const { show, updateConfig } = actions;
  const workspaceName = configText(config, 'workspace_name');

  switch (view) {
    case 'mode':
      return (
        <ModeChooserView
          onSelect={async (mode) => {
            await updateConfig({ deployment_mode: mode });
            show('connect');
          }}
        />
      );
    case 'connect':
    case 'sources': {
      const next = view === 'connect' ? 'build' : 'home';
      return (
        <SourcesView
          apiBase={apiBase}
          tenantId={tenantId}
          embedded={view === 'sources'}
          onStateChange={actions.setConnectorStates}
          onContinue={() => show(next)}
          onSkip={() => show(next)}
        />
      );
    }
    case 'build':
      return (
        <BuildMemoryView
          apiBase={apiBase}
          connectors={connectedIds(connectorStates).map((id) => id.replaceAll('_', ' '))}
          onDone={(count) => {
            // A build that never heard a total leaves the count unknown, not invented.
            actions.setDocCount(typeof count === 'number' && count > 0 ? count : null);
            show('firstAsk');
          }}
        />
      );
    case 'firstAsk':
    case 'ask':
      return (
        <AskView
          apiBase={apiBase}
          tenantId={tenantId}
          provider={providerSetupOf(config)}
          docCount={docCount}
          workspaceName={workspaceName}
          connectors={connectedIds(connectorStates)}
          request={askRequest}
          questionsWaiting={askQuestionsWaiting}
          onRequestHandled={onAskRequestHandled}
          onOpenSettings={() => show('settings')}
          onOpenBriefing={async () => {
            // Leaving the first question for the briefing finishes onboarding.
            if (view === 'firstAsk') await updateConfig({ onboarding_done: true });
            show('briefing');
          }}
        />
      );
    case 'briefing':
      return (
        <BriefingView
          apiBase={apiBase}
          tenantId={tenantId}
          workspaceName={workspaceName}
          onAsk={async () => {
            if (actions.currentConfig()?.onboarding_done !== true) await updateConfig({ onboarding_done: true });
            show('ask');
          }}
        />
      );
    case 'home':
      return (
        <HomeView
          ingest={ingest}
          workspaceName={workspaceName}
          health={health}
          onAsk={() => show('ask')}
          onBriefing={() => show('briefing')}
        />
      );
    case 'settings':
      return (
        <SettingsView
          config={config}
          apiBase={apiBase}
          tenantId={tenantId}
          connectorStates={connectorStates}
          loadFailure={loadFailure}
          onSave={updateConfig}
          onManageConnectors={() => show('sources')}
          onReset={actions.reset}
          quickAsk={quickAsk}
          onQuickAskKeys={actions.setQuickAskKeys}
        />
      );
    case 'loading':
      return null;
  }
}
