import type { BriefingSections } from '../../services/readers';
import { Palette } from '../../theme/palette';

export type BriefingTabId = 'happened' | 'attention' | 'risks' | 'decisions';

export interface BriefingTab {
  id: BriefingTabId;
  label: string;
  /** A six-digit hex colour, so a tint can be made by appending alpha digits. */
  color: string;
  section: keyof BriefingSections;
}

export const BriefingTabs: readonly BriefingTab[] = [
  { id: 'happened', label: 'What happened', color: Palette.sky, section: 'what_happened' },
  { id: 'attention', label: 'Needs attention', color: Palette.gold, section: 'needs_attention' },
  { id: 'risks', label: 'Risks', color: Palette.rose, section: 'risks' },
  { id: 'decisions', label: 'Decisions pending', color: Palette.lilac, section: 'decisions_pending' },
];
