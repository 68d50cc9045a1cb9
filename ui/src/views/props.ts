// What the shell gives each view. A view reports back only through these
// callbacks: the shell alone changes the view, saves the configuration and
// talks to the host.
import type { ConfigObject, ConnectorStates, DeploymentMode, HealthState } from '../shell/types';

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
  /** A missing or zero count leaves 247. */
  onDone: (count?: number) => void;
}

export interface AskViewProps {
  apiBase: string;
  tenantId: string;
  anthropicKey: string;
  docCount: number;
  workspaceName: string;
  /** Connected source ids as they stand ("google_drive"). */
  connectors: string[];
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
  /** Resolves with the merged configuration once the host has answered the save. */
  onSave: (fields: ConfigObject) => Promise<ConfigObject>;
  onManageConnectors: () => void;
  onReset: () => Promise<void>;
}
