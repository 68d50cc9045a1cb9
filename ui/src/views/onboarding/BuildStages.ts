// The five stages of the memory build, each with the time it takes before it
// completes. They run on their own clock: the service reports no progress.
export interface BuildStage {
  id: string;
  label: string;
  detail: string;
  durationMs: number;
}

export const BuildStages: readonly BuildStage[] = [
  { id: 'reading', label: 'Reading your documents', detail: 'Scanning files, emails, and conversations', durationMs: 2000 },
  { id: 'understanding', label: 'Understanding conversations', detail: 'Extracting meaning from threads and meetings', durationMs: 2400 },
  { id: 'mapping', label: 'Mapping relationships', detail: 'Connecting people, projects, and decisions', durationMs: 1900 },
  { id: 'context', label: 'Creating organizational context', detail: 'Building a picture of how your company works', durationMs: 2200 },
  { id: 'permissions', label: 'Establishing permissions', detail: 'Ensuring each person sees only what they should', durationMs: 1700 },
];

/** From the last stage's completion to the hand-off. */
export const HandOffMs = 1400;

/** The ring's percentage after `stage` stages have completed: 0, 20, … 100. */
export function buildPercent(stage: number): number {
  return Math.round((Math.min(stage, BuildStages.length) / BuildStages.length) * 100);
}
