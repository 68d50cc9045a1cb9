// What the shell gives the three onboarding views. A view reports back only
// through these callbacks: the shell alone changes the view, saves the
// configuration and talks to the host.
import type { ConnectorStates, DeploymentMode } from '../../model';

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
