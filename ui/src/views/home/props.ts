// What the shell gives the Home view; it reports back only through the callbacks.
import type { HealthState } from '../../model';

export interface HomeViewProps {
  apiBase: string;
  workspaceName: string;
  health: HealthState;
  onAsk: () => void;
  onBriefing: () => void;
}
