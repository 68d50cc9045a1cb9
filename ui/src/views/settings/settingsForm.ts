// The Settings view's editable copy of the configuration, and how it is
// filled: a missing field or empty text takes the default the form shows.
import { DefaultServiceAddress } from '../../services/memoryService';
import type { AiProviderId, ConfigObject, DeploymentMode } from '../../model';

export interface SettingsForm {
  workspace_name: string;
  api_url: string;
  deployment_mode: DeploymentMode;
  anthropic_key: string;
  openai_key: string;
  /** Who answers when the memory cannot. */
  ai_provider: AiProviderId;
  /** For "local": the OpenAI-compatible server's base address and the model it is asked for. */
  local_ai_address: string;
  local_ai_model: string;
}

const Defaults: SettingsForm = {
  workspace_name: '',
  api_url: DefaultServiceAddress,
  deployment_mode: 'cloud',
  anthropic_key: '',
  openai_key: '',
  ai_provider: 'anthropic',
  local_ai_address: '',
  local_ai_model: '',
};

function isMode(value: unknown): value is DeploymentMode {
  return value === 'cloud' || value === 'hybrid' || value === 'local';
}

function isProvider(value: unknown): value is AiProviderId {
  return value === 'anthropic' || value === 'openai' || value === 'local';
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
    // Empty text is Anthropic, as the host reads it.
    ai_provider: isProvider(config.ai_provider) ? config.ai_provider : Defaults.ai_provider,
    local_ai_address: text('local_ai_address'),
    local_ai_model: text('local_ai_model'),
  };
}

/**
 * What a save hands over. The server's address and model lose the white
 * space around them: the host keeps an address only when it starts with its
 * scheme, and a model name is matched exactly.
 */
export function settingsToSave(form: SettingsForm): ConfigObject {
  return { ...form, local_ai_address: form.local_ai_address.trim(), local_ai_model: form.local_ai_model.trim() };
}

/** Whether the text is an address the host keeps for a server of one's own: http or https, nothing else. */
export function isServerAddress(text: string): boolean {
  const trimmed = text.trim();
  if (!/^https?:\/\//.test(trimmed)) return false;
  try {
    const address = new URL(trimmed);
    return address.hostname !== '' && address.username === '' && address.password === '' && address.search === '' && address.hash === '';
  } catch {
    return false;
  }
}
