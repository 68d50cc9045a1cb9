// The names of the three places the company memory can live, as the mode
// chooser and Settings show them.
import type { DeploymentMode } from '../../model';
import type { TextKey } from '../../texts/texts';

export const ModeNames: Readonly<Record<DeploymentMode, TextKey>> = {
  cloud: 'mode.cloud',
  hybrid: 'mode.hybrid',
  local: 'mode.local',
};
