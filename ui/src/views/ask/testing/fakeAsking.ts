// Stand-ins for the memory and the provider in the Ask view's tests: each
// question gets the answer its script names, and a provider answer can be
// fed to the page piece by piece.

import type { Answerer, MemoryAnswer, ProviderAnswer } from '../../../services/readers';
import type { StreamedProviderOutcome, StreamEnding, StreamProviderInput } from '../../../services/providerStream';
import type { AskRequests, ProviderStreamOptions } from '../askSession';
import { fakeHistory, type FakeHistory } from './fakeHistory';

export const Anthropic: Answerer = { provider: 'anthropic', model: 'claude-sonnet-4-6' };

export const memoryAnswer = (answer: string, fields: Partial<MemoryAnswer> = {}): MemoryAnswer => ({
  origin: 'memory',
  answer,
  sources: [{ title: 'Phoenix programme.xlsx', type: 'doc', age: '2d ago' }],
  confidence: 93,
  freshness: 97,
  access_level: 'Manager',
  related: [],
  followups: [],
  ...fields,
});

export const providerAnswer = (answer: string, answeredBy: Answerer = Anthropic): ProviderAnswer => ({ origin: 'provider', answeredBy, answer, sources: [], related: [], followups: [] });

/** A provider answer the test hands out as it likes. */
export interface HeldStream {
  input: StreamProviderInput;
  options: ProviderStreamOptions;
  /** Feeds the text so far. */
  send: (textSoFar: string) => void;
  end: (ending?: StreamEnding) => void;
  fail: () => void;
}

export interface FakeAsking {
  requests: AskRequests;
  history: FakeHistory;
  providerInputs: StreamProviderInput[];
  /** The provider answers being written, oldest first. */
  streams: HeldStream[];
}

/**
 * `memory` says what the memory answers each question (null: nothing, so the
 * provider is asked); `provider` what the provider answers at once, or
 * null to hand the answer out through `streams`.
 */
export function fakeAsking(
  memory: (question: string) => MemoryAnswer | null,
  provider: (question: string) => string | null = (question) => `Guidance on ${question}`,
  history: FakeHistory = fakeHistory(),
): FakeAsking {
  const providerInputs: StreamProviderInput[] = [];
  const streams: HeldStream[] = [];
  let clock = 1_700_000_000_000;
  const requests: AskRequests = {
    memory: (_target, question) => Promise.resolve({ kind: 'ok', status: 200, value: memory(question) }),
    provider: (input, options) => {
      providerInputs.push(input);
      const scripted = provider(input.question);
      if (scripted !== null) {
        options.onText(scripted);
        return Promise.resolve({ kind: 'answer', answer: providerAnswer(scripted), ending: 'complete' });
      }
      return new Promise<StreamedProviderOutcome>((resolve) => {
        let sofar = '';
        const end = (ending: StreamEnding = 'complete') => resolve({ kind: 'answer', answer: providerAnswer(sofar), ending });
        options.signal.addEventListener('abort', () => end('stopped'));
        streams.push({
          input,
          options,
          send: (text) => {
            sofar = text;
            options.onText(text);
          },
          end,
          fail: () => resolve({ kind: 'failure', reason: 'unreachable' }),
        });
      });
    },
    now: () => (clock += 1000),
    history,
  };
  return { requests, history, providerInputs, streams };
}
