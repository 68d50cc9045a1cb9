// The Settings view's editable copy of the configuration, and how it is
// filled: a missing field or empty text takes the default the form shows.
import { DefaultServiceAddress } from '../../api';
import type { ConfigObject, DeploymentMode } from '../../model';

export interface SettingsForm {
  workspace_name: string;
  api_url: string;
  deployment_mode: DeploymentMode;
  anthropic_key: string;
  openai_key: string;
}

const Defaults: SettingsForm = {
  workspace_name: '',
  api_url: DefaultServiceAddress,
  deployment_mode: 'cloud',
  anthropic_key: '',
  openai_key: '',
};

function isMode(value: unknown): value is DeploymentMode {
  return value === 'cloud' || value === 'hybrid' || value === 'local';
}

export function fillSettingsForm(config: ConfigObject): SettingsForm {
  const text = (key: keyof SettingsForm) => {
    const value = config[key];
    return typeof value === 'string' && value !== '' ? value : Defaults[key];
  };
  return {
    workspace_name: text('workspace_name'),
    api_url: text('api_url'),
    // A mode the chips do not know selects none of them wrongly; the default does.
    deployment_mode: isMode(config.deployment_mode) ? config.deployment_mode : Defaults.deployment_mode,
    anthropic_key: text('anthropic_key'),
    openai_key: text('openai_key'),
  };
}
