// The Ask view's fixed texts and the ones built from its inputs.

import { ProviderTimeoutMs, type ProviderFailureReason } from '../../services/provider';
import type { Answerer, MemoryAnswer, ProviderAnswer } from '../../services/readers';
import type { AiProviderId } from '../../model';

export const AskSuggestions = [
  'What happened this week?',
  'Which projects need attention?',
  'What commitments did we make to clients?',
  'What are our biggest risks right now?',
  'Summarise our sales pipeline.',
  'What decisions are waiting on me?',
] as const;

/** The count with the user's digit grouping, or null when the memory never reported its size. */
export function groupedCount(docCount: number | null): string | null {
  return docCount === null ? null : docCount.toLocaleString();
}

/** The input's placeholder; an unknown count is said without a number rather than invented. */
export function askPlaceholder(docCount: number | null): string {
  const count = groupedCount(docCount);
  return count === null ? 'Ask across your company documents…' : `Ask across ${count} company documents…`;
}

const KeyedNames = { anthropic: 'Anthropic', openai: 'OpenAI' } as const;

/** The name of the provider whose key is meant. */
export function keyedName(provider: keyof typeof KeyedNames): string {
  return KeyedNames[provider];
}

/** Who wrote a provider answer, as a sentence names them. */
export function answererName({ provider, model }: Answerer): string {
  if (provider !== 'local') return KeyedNames[provider];
  return model.trim() === '' ? 'your own server' : `your own server (${model.trim()})`;
}

/** Who was asked when the memory had no answer, as a sentence's subject in lower case. */
export function askedWords(provider: AiProviderId): string {
  return provider === 'local' ? 'your own AI server' : 'your AI provider';
}

const isKeyRefusal = (failure: ProviderFailureReason) => failure.reason === 'status' && (failure.status === 401 || failure.status === 403);

/** The failure was a keyed provider turning the key down: the key in Settings is what to look at. */
export function keyRefused(failure: ProviderFailureReason, provider: AiProviderId): boolean {
  return provider !== 'local' && isKeyRefusal(failure);
}

/**
 * Why the provider gave no answer, in plain words, as the end of a
 * sentence. Nothing of the reply or the key is quoted.
 */
export function providerFailureWords(failure: ProviderFailureReason, provider: AiProviderId): string {
  const who = askedWords(provider);
  switch (failure.reason) {
    case 'timeout':
      return `${who} did not answer within ${ProviderTimeoutMs / 1000} seconds`;
    case 'unreachable':
      return `${who} could not be reached`;
    case 'unreadable':
      return `${who}'s reply could not be read as an answer`;
    case 'reported-error':
      return `${who} reported an error instead of an answer`;
    case 'status':
      if (provider !== 'local' && isKeyRefusal(failure)) return `${who} refused your ${KeyedNames[provider]} key (HTTP ${failure.status})`;
      if (failure.status === 429) {
        return provider === 'local' ? `${who} is limiting requests (HTTP 429)` : `${who} is limiting requests or the key's quota is used up (HTTP 429)`;
      }
      if (failure.status >= 500) return `${who} is overloaded or unavailable (HTTP ${failure.status})`;
      return `${who} turned the request down (HTTP ${failure.status})`;
  }
}

/** The title over the thread: it claims the company's knowledge only over the memory's own answer. */
export function askHeading(latest: Pick<MemoryAnswer, 'origin'> | Pick<ProviderAnswer, 'origin' | 'answeredBy'> | null): string {
  if (latest === null) return 'Ask your organizational brain.';
  return latest.origin === 'provider' ? `Here's what ${answererName(latest.answeredBy)} suggests.` : "Here's what your company knows.";
}
