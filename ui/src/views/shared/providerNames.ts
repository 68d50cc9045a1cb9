// Who answers when the memory cannot, named as a sentence names them (Ask's
// notices, Settings' warning about a Fully Local workspace).
import type { AiProviderId } from '../../model';

export const ProviderNames: Readonly<Record<AiProviderId, string>> = {
  anthropic: 'Anthropic',
  openai: 'OpenAI',
  local: 'your own server',
};
