// What the shell gives the mode chooser and the build, onboarding's own views
// (the Sources view it also shows has its own room). They report back only
// through these callbacks: the shell alone changes the view and saves the
// workspace record.
import type { DeploymentMode } from '../../model';

export interface ModeChooserViewProps {
  /** The shell saves the mode, waits for the save, then opens "connect". */
  onSelect: (mode: DeploymentMode) => Promise<void>;
}

export interface BuildMemoryViewProps {
  apiBase: string;
  /** Connected source ids with the underscore as a blank ("google drive"). */
  connectors: string[];
  /** The service's total_documents; nothing when it never reported one (the count stays unknown). */
  onDone: (count?: number) => void;
}
