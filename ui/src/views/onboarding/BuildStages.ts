// The walk-through of the memory build: what the memory service does with
// the sources, one step at a time, each shown for its own while. It runs on
// its own clock and says what the service does, not how far it has got: the
// service reports no such steps.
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

/** From the end of the walk-through to the hand-off. */
export const HandOffMs = 1400;
