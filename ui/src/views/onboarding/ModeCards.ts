// The three places the company memory can live, in display order.
import type { DeploymentMode } from '../../model';
import type { PaletteKey } from '../../theme/palette';
import { ModeNames } from '../shared/modeNames';

export interface ModeCard {
  id: DeploymentMode;
  label: string;
  tag: string;
  tagColor: PaletteKey;
  headline: string;
  description: string;
  points: readonly string[];
}

export const ModeCards: readonly ModeCard[] = [
  {
    id: 'cloud',
    label: ModeNames.cloud,
    tag: 'Recommended',
    tagColor: 'jade',
    headline: 'Ready in minutes.',
    description:
      "Your organizational brain runs in Quorix's secure cloud. Sync, AI, and updates are handled for you. The right choice for most teams.",
    points: ['Fastest setup', 'Automatic updates', 'Nothing to maintain'],
  },
  {
    id: 'hybrid',
    label: ModeNames.hybrid,
    tag: 'More control',
    tagColor: 'sky',
    headline: 'Your files stay home.',
    description:
      'Documents and memory live on your machine. Cloud AI handles the thinking only when you ask. Built for agencies, clinics, and professional practices.',
    points: ['Files never leave your device', 'Cloud AI on demand', 'Simple key setup'],
  },
  {
    id: 'local',
    label: ModeNames.local,
    tag: 'Enterprise',
    tagColor: 'gold',
    headline: 'Your context. Your infrastructure.',
    description:
      'Everything — memory, AI, and search — runs on hardware you control. For regulated industries, air-gapped environments, and organizations where context is the moat.',
    points: ['Zero cloud dependency', 'Audit-ready by design', 'Runs on your servers'],
  },
];
