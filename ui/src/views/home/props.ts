// What the shell gives the Home view; it reports back only through the callbacks.
import type { IngestStatus } from '../../services/readers';
import type { HealthState } from '../../model';

export interface HomeViewProps {
  /** The shell's ingest poll: the last record, or null before the first. */
  ingest: IngestStatus | null;
  workspaceName: string;
  health: HealthState;
  onAsk: () => void;
  onBriefing: () => void;
}
