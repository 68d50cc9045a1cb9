import type { BriefingSections } from '../../services/readers';
import { Palette } from '../../theme/palette';
import type { TextKey } from '../../texts/texts';

export type BriefingTabId = 'happened' | 'attention' | 'risks' | 'decisions';

export interface BriefingTab {
  id: BriefingTabId;
  /** In English, as tests name the tab. */
  label: string;
  labelKey: TextKey;
  /** A palette colour; its tint comes from tint(). */
  color: string;
  section: keyof BriefingSections;
}

export const BriefingTabs: readonly BriefingTab[] = [
  { id: 'happened', label: 'What happened', labelKey: 'briefing.tab.happened', color: Palette.sky, section: 'what_happened' },
  { id: 'attention', label: 'Needs attention', labelKey: 'briefing.tab.attention', color: Palette.gold, section: 'needs_attention' },
  { id: 'risks', label: 'Risks', labelKey: 'briefing.tab.risks', color: Palette.rose, section: 'risks' },
  { id: 'decisions', label: 'Decisions pending', labelKey: 'briefing.tab.decisions', color: Palette.lilac, section: 'decisions_pending' },
];
