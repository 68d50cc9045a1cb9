// Stand-in: the whole answer at once through askProvider, until the host streams.
import { askProvider, type ProviderFailureReason, type ProviderPromptInput } from './provider';
import type { ProviderAnswer } from './readers';

/** One earlier exchange of the conversation, oldest first, as the provider is told it. */
export interface EarlierTurn {
  question: string;
  answer: string;
}

export interface StreamProviderInput extends ProviderPromptInput {
  /** Earlier turns of this conversation, oldest first; the module bounds them. */
  earlier: readonly EarlierTurn[];
}

/** How a streamed answer ended. */
export type StreamEnding = 'complete' | 'stopped' | 'broken-off';

export type StreamedProviderOutcome = { kind: 'answer'; answer: ProviderAnswer; ending: StreamEnding } | ({ kind: 'failure' } & ProviderFailureReason);

export interface StreamProviderOptions {
  onText: (textSoFar: string) => void;
  signal?: AbortSignal;
  base?: string;
  timeoutMs?: number;
}

export async function streamProvider(input: StreamProviderInput, options: StreamProviderOptions): Promise<StreamedProviderOutcome> {
  const outcome = await askProvider(input, { base: options.base, timeoutMs: options.timeoutMs });
  if (outcome.kind !== 'answer') return outcome;
  options.onText(outcome.answer.answer);
  return { kind: 'answer', answer: outcome.answer, ending: 'complete' };
}
