// The Ask view's fixed texts and the ones built from its inputs.

import { ProviderTimeoutMs, type ProviderFailureReason } from '../../services/provider';
import type { Answerer, MemoryAnswer, ProviderAnswer } from '../../services/readers';
import type { AiProviderId } from '../../model';
import type { TextKey, Texts } from '../../texts/texts';
import { providerName } from '../shared/providerNames';

export const AskSuggestions: readonly TextKey[] = [
  'ask.suggestion.week',
  'ask.suggestion.attention',
  'ask.suggestion.commitments',
  'ask.suggestion.risks',
  'ask.suggestion.pipeline',
  'ask.suggestion.decisions',
];

/** The count with the user's digit grouping, or null when the memory never reported its size. */
export function groupedCount(docCount: number | null, T: Texts): string | null {
  return docCount === null ? null : T.count(docCount);
}

/** The input's placeholder; an unknown count is said without a number rather than invented. */
export function askPlaceholder(docCount: number | null, T: Texts): string {
  return docCount === null ? T.t('ask.placeholder') : T.plural('ask.placeholderCount', docCount);
}

/** The name of the provider whose key is meant. */
export function keyedName(provider: Exclude<AiProviderId, 'local'>): string {
  return provider === 'anthropic' ? 'Anthropic' : 'OpenAI';
}

/** Who wrote a provider answer, as a sentence names them. */
export function answererName({ provider, model }: Answerer, T: Texts): string {
  if (provider !== 'local') return providerName(provider, T);
  return model.trim() === '' ? providerName('local', T) : T.t('ask.ownServerModel', { model: model.trim() });
}

/**
 * Who was asked when the memory had no answer, in lower case: as a
 * sentence's subject, or as its object (German declines the words).
 */
export function askedWords(provider: AiProviderId, T: Texts, as: 'subject' | 'object' = 'subject'): string {
  if (as === 'object') return T.t(provider === 'local' ? 'ask.ownAiServerObject' : 'ask.aiProviderObject');
  return T.t(provider === 'local' ? 'ask.ownAiServer' : 'ask.aiProvider');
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
export function providerFailureWords(failure: ProviderFailureReason, provider: AiProviderId, T: Texts): string {
  const who = askedWords(provider, T);
  switch (failure.reason) {
    case 'timeout':
      return T.t('ask.failure.timeout', { who, seconds: ProviderTimeoutMs / 1000 });
    case 'unreachable':
      return T.t('ask.failure.unreachable', { who });
    case 'unreadable':
      return T.t('ask.failure.unreadable', { who });
    case 'reported-error':
      return T.t('ask.failure.reportedError', { who });
    case 'status': {
      const status = failure.status;
      if (provider !== 'local' && isKeyRefusal(failure)) return T.t('ask.failure.keyRefused', { who, name: keyedName(provider), status });
      if (status === 429) return T.t(provider === 'local' ? 'ask.failure.limitingLocal' : 'ask.failure.limiting', { who });
      if (status >= 500) return T.t('ask.failure.unavailable', { who, status });
      return T.t('ask.failure.turnedDown', { who, status });
    }
  }
}

/** The title over the thread: it claims the company's knowledge only over the memory's own answer. */
export function askHeading(latest: Pick<MemoryAnswer, 'origin'> | Pick<ProviderAnswer, 'origin' | 'answeredBy'> | null, T: Texts): string {
  if (latest === null) return T.t('ask.heading');
  return latest.origin === 'provider' ? T.t('ask.headingProvider', { name: answererName(latest.answeredBy, T) }) : T.t('ask.headingMemory');
}
