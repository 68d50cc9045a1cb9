// What the shell gives each view. A view reports back only through these
// callbacks: the shell alone changes the view, saves the configuration and
// talks to the host.
import type { HostResult, QuickAskStatus } from '../api';
import type { AskFocusRequest, ConfigObject, ConfigUpdate, ConnectorStates, DeploymentMode, HealthState } from '../shell/types';

export interface ModeChooserViewProps {
  /** The shell saves the mode, waits for the save, then opens "connect". */
  onSelect: (mode: DeploymentMode) => Promise<void>;
}

export interface SourcesViewProps {
  apiBase: string;
  tenantId: string;
  /** True in the working view ("sources"), false in onboarding ("connect"). */
  embedded: boolean;
  onStateChange: (states: ConnectorStates) => void;
  onContinue: () => void;
  onSkip: () => void;
}

export interface BuildMemoryViewProps {
  apiBase: string;
  /** Connected source ids with the underscore as a blank ("google drive"). */
  connectors: string[];
  /** The service's total_documents; nothing when it never reported one (the count stays unknown). */
  onDone: (count?: number) => void;
}

export interface AskViewProps {
  apiBase: string;
  tenantId: string;
  anthropicKey: string;
  /** Documents in the memory, or null when unknown: then say so without a number. */
  docCount: number | null;
  workspaceName: string;
  /** Connected source ids as they stand ("google_drive"). */
  connectors: string[];
  /** Focus the input and, with a question, ask it; handled once per `seq`, then reported back. */
  request?: AskFocusRequest | null;
  onRequestHandled?: (seq: number) => void;
  onOpenSettings: () => void;
  onOpenBriefing: () => Promise<void>;
}

export interface BriefingViewProps {
  apiBase: string;
  tenantId: string;
  workspaceName: string;
  onAsk: () => Promise<void>;
}

export interface HomeViewProps {
  apiBase: string;
  workspaceName: string;
  health: HealthState;
  onAsk: () => void;
  onBriefing: () => void;
}

export interface SettingsViewProps {
  config: ConfigObject;
  connectorStates: ConnectorStates;
  /**
   * Why the stored configuration could not be read at start, or null. The
   * shell then runs on an empty configuration, so `config` is not what the
   * host holds, and a save writes over the stored record.
   */
  loadFailure: string | null;
  /**
   * The shell merges the fields into its configuration, shows the result at
   * once and saves it. Resolves once the host has answered, with
   * `{ config, saved }`: the merged configuration, and the save's outcome,
   * `{ ok: true, value: null }` or `{ ok: false, error }` with the host's
   * reason ("save failed: {error}"). A failed save keeps the change in the
   * running document.
   */
  onSave: (fields: ConfigObject) => Promise<ConfigUpdate>;
  onManageConnectors: () => void;
  /** Resets the running document and opens the mode chooser whatever the host answers; resolves with its answer. */
  onReset: () => Promise<HostResult<null>>;
  /** The global "Quick ask" keys as the host holds them, or null while unknown. */
  quickAsk?: QuickAskStatus | null;
  /** Keys to use, "" for off, null for the default: kept and registered at once; resolves with the new status. */
  onQuickAskKeys?: (keys: string | null) => Promise<HostResult<QuickAskStatus>>;
}
