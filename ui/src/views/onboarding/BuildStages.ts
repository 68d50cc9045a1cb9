// The walk-through of the memory build: what the memory service does with
// the sources, one step at a time, each shown for its own while. It runs on
// its own clock and says what the service does, not how far it has got: the
// service reports no such steps.
import type { TextKey } from '../../texts/texts';

export interface BuildStage {
  id: string;
  label: TextKey;
  detail: TextKey;
  durationMs: number;
}

export const BuildStages: readonly BuildStage[] = [
  { id: 'reading', label: 'build.reading', detail: 'build.reading.detail', durationMs: 2000 },
  { id: 'understanding', label: 'build.understanding', detail: 'build.understanding.detail', durationMs: 2400 },
  { id: 'mapping', label: 'build.mapping', detail: 'build.mapping.detail', durationMs: 1900 },
  { id: 'context', label: 'build.context', detail: 'build.context.detail', durationMs: 2200 },
  { id: 'permissions', label: 'build.permissions', detail: 'build.permissions.detail', durationMs: 1700 },
];

/** From the end of the walk-through to the hand-off. */
export const HandOffMs = 1400;
