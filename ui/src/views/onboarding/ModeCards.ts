// The three places the company memory can live, in display order.
import type { DeploymentMode } from '../../model';
import type { PaletteKey } from '../../theme/palette';
import type { TextKey } from '../../texts/texts';
import { ModeNames } from '../shared/modeNames';

export interface ModeCard {
  id: DeploymentMode;
  label: TextKey;
  tag: TextKey;
  tagColor: PaletteKey;
  headline: TextKey;
  description: TextKey;
  points: readonly TextKey[];
}

export const ModeCards: readonly ModeCard[] = [
  {
    id: 'cloud',
    label: ModeNames.cloud,
    tag: 'modes.cloud.tag',
    tagColor: 'jade',
    headline: 'modes.cloud.headline',
    description: 'modes.cloud.description',
    points: ['modes.cloud.point1', 'modes.cloud.point2', 'modes.cloud.point3'],
  },
  {
    id: 'hybrid',
    label: ModeNames.hybrid,
    tag: 'modes.hybrid.tag',
    tagColor: 'sky',
    headline: 'modes.hybrid.headline',
    description: 'modes.hybrid.description',
    points: ['modes.hybrid.point1', 'modes.hybrid.point2', 'modes.hybrid.point3'],
  },
  {
    id: 'local',
    label: ModeNames.local,
    tag: 'modes.local.tag',
    tagColor: 'gold',
    headline: 'modes.local.headline',
    description: 'modes.local.description',
    points: ['modes.local.point1', 'modes.local.point2', 'modes.local.point3'],
  },
];
