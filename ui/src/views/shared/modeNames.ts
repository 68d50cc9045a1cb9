// The names of the three places the company memory can live, as the mode
// chooser and Settings show them.
import type { DeploymentMode } from '../../model';

export const ModeNames: Readonly<Record<DeploymentMode, string>> = {
  cloud: 'Quorix Cloud',
  hybrid: 'Private Workspace',
  local: 'Fully Local',
};
