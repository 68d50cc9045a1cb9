// Who answers when the memory cannot, named as a sentence names them (Ask's
// notices, Settings' warning about a Fully Local workspace).
import type { AiProviderId } from '../../model';
import type { Texts } from '../../texts/texts';

/** The brands keep their names; one's own server is said in the shown language. */
export function providerName(provider: AiProviderId, T: Texts): string {
  if (provider === 'anthropic') return 'Anthropic';
  if (provider === 'openai') return 'OpenAI';
  return T.t('ask.ownServer');
}
