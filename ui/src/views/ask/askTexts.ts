// The Ask view's fixed texts and the ones built from its inputs.

import type { ProviderFailureReason } from '../../api';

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

/**
 * Why the AI provider gave no answer, in plain words, as the end of a
 * sentence. Nothing of the reply or the key is quoted.
 */
export function providerFailureWords(failure: ProviderFailureReason): string {
  switch (failure.reason) {
    case 'timeout':
      return 'your AI provider did not answer within 25 seconds';
    case 'unreachable':
      return 'your AI provider could not be reached';
    case 'unreadable':
      return "your AI provider's reply could not be read as an answer";
    case 'status':
      if (failure.status === 401 || failure.status === 403) return `your AI provider refused your Anthropic key (HTTP ${failure.status})`;
      if (failure.status === 429) return `your AI provider is limiting requests or the key's quota is used up (HTTP ${failure.status})`;
      if (failure.status >= 500) return `your AI provider is overloaded or unavailable (HTTP ${failure.status})`;
      return `your AI provider turned the request down (HTTP ${failure.status})`;
  }
}
