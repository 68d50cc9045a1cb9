// The question fallback with the answer shown as it is written: the same
// request as askProvider's, asked for server-sent events ("stream": true)
// and carrying the conversation's earlier turns. The host hands the reply's
// body over as it arrives (httpStream.ts); the events are read with
// eventsource-parser, each provider's deltas by its own reader, and the text
// so far goes to the view with the trailing block cut away.

import { createParser, type EventSourceMessage } from 'eventsource-parser';
import { streamExchange } from './httpStream';
import {
  answererOf,
  providerAnswerOf,
  providerFailureOf,
  providerRequest,
  ProviderTimeoutMs,
  readProviderText,
  splitAnswerText,
  type ChatMessage,
  type ProviderFailureReason,
  type ProviderPromptInput,
  type ProviderSetup,
} from './provider';
import type { ProviderAnswer } from './readers';

/** One earlier exchange of the conversation, oldest first, as the provider is told it. */
export interface EarlierTurn {
  question: string;
  answer: string;
}

export interface StreamProviderInput extends ProviderPromptInput {
  /** Earlier turns of this conversation, oldest first; the module bounds them (last 10 turns, about 24,000 characters, oldest dropped first). */
  earlier: readonly EarlierTurn[];
}

/** How a streamed answer ended. */
export type StreamEnding = 'complete' | 'stopped' | 'broken-off';

export type StreamedProviderOutcome =
  /** `answer.answer` holds the Markdown text shown (without any trailing machine block); followups/related/access_level filled when they arrived. */
  | { kind: 'answer'; answer: ProviderAnswer; ending: StreamEnding }
  | ({ kind: 'failure' } & ProviderFailureReason);

export interface StreamProviderOptions {
  /** Called with the whole answer text so far (Markdown, trailing block already cut away), each time more arrives. Not throttled: the view throttles to frames. */
  onText: (textSoFar: string) => void;
  /** Aborting stops the transfer in the host at once; the outcome is then the answer so far with ending 'stopped' (an empty one too). */
  signal?: AbortSignal;
  /** Tests only, as ProviderOptions. */
  base?: string;
  timeoutMs?: number;
}

export const MaxEarlierTurns = 10;
export const MaxEarlierCharacters = 24_000;

/**
 * The earlier turns the provider is told, oldest first: the newest ones
 * that fit in MaxEarlierTurns and MaxEarlierCharacters (questions and
 * answers counted), the oldest dropped first. A turn without an answer is
 * left out: the providers take only alternating user and assistant
 * messages with text.
 */
export function boundEarlierTurns(earlier: readonly EarlierTurn[]): EarlierTurn[] {
  const kept: EarlierTurn[] = [];
  let characters = 0;
  for (let index = earlier.length - 1; index >= 0 && kept.length < MaxEarlierTurns; index -= 1) {
    const turn = earlier[index];
    if (turn.question.trim() === '' || turn.answer.trim() === '') continue;
    characters += turn.question.length + turn.answer.length;
    if (characters > MaxEarlierCharacters) break;
    kept.push(turn);
  }
  return kept.reverse();
}

function earlierMessages(earlier: readonly EarlierTurn[]): ChatMessage[] {
  return boundEarlierTurns(earlier).flatMap((turn): ChatMessage[] => [
    { role: 'user', content: turn.question },
    { role: 'assistant', content: turn.answer },
  ]);
}

/** What one server-sent event of a provider's stream means. */
export type StreamSignal = { kind: 'text'; text: string } | { kind: 'end' } | { kind: 'error' } | { kind: 'none' };

const None: StreamSignal = { kind: 'none' };

function parsedData(data: string): Record<string, unknown> | null {
  try {
    const value: unknown = JSON.parse(data);
    return typeof value === 'object' && value !== null && !Array.isArray(value) ? (value as Record<string, unknown>) : null;
  } catch {
    return null;
  }
}

/** Anthropic's Messages stream: text deltas of its content blocks, its error event, and message_stop. */
export function readMessagesEvent(event: EventSourceMessage): StreamSignal {
  const data = parsedData(event.data);
  const type = event.event ?? (typeof data?.type === 'string' ? data.type : undefined);
  switch (type) {
    case 'content_block_delta': {
      const delta = data?.delta as { type?: unknown; text?: unknown } | null | undefined;
      return delta?.type === 'text_delta' && typeof delta.text === 'string' && delta.text !== '' ? { kind: 'text', text: delta.text } : None;
    }
    case 'message_stop':
      return { kind: 'end' };
    case 'error':
      return { kind: 'error' };
    default:
      return None;
  }
}

/** A Chat Completions stream: the first choice's content deltas, an error object, and [DONE]. */
export function readChatEvent(event: EventSourceMessage): StreamSignal {
  if (event.data.trim() === '[DONE]') return { kind: 'end' };
  const data = parsedData(event.data);
  if (data === null) return None;
  if (data.error !== undefined && data.error !== null) return { kind: 'error' };
  const choices = data.choices;
  if (!Array.isArray(choices)) return None;
  const choice = choices[0] as { delta?: { content?: unknown } | null; finish_reason?: unknown } | null;
  const content = choice?.delta?.content;
  if (typeof content === 'string' && content !== '') return { kind: 'text', text: content };
  // Some servers of one's own end with the finish alone, without [DONE].
  return typeof choice?.finish_reason === 'string' && choice.finish_reason !== '' ? { kind: 'end' } : None;
}

function eventReaderOf(setup: ProviderSetup): (event: EventSourceMessage) => StreamSignal {
  return setup.provider === 'anthropic' ? readMessagesEvent : readChatEvent;
}

/** What a provider's stream has said so far. */
export interface StreamReading {
  /** The model's whole text so far, the trailing block included. */
  text: string;
  ended: boolean;
  failed: boolean;
  /** The body as it came, while no event has: a server that ignored "stream" sends its whole reply as JSON. */
  body: string;
}

/** Feeds the body's text, piece by piece, to the provider's event reader; `onMore` is told when the text grew. */
export function providerStreamReader(setup: ProviderSetup, onMore: (reading: StreamReading) => void) {
  const reading: StreamReading = { text: '', ended: false, failed: false, body: '' };
  const readEvent = eventReaderOf(setup);
  let events = false;
  const parser = createParser({
    onEvent(event) {
      events = true;
      const signal = readEvent(event);
      if (signal.kind === 'text') {
        reading.text += signal.text;
        onMore(reading);
      } else if (signal.kind === 'end') {
        reading.ended = true;
      } else if (signal.kind === 'error') {
        reading.failed = true;
      }
    },
  });
  const feed = (piece: string) => {
    // Kept until the first event, for a server that answered without streaming.
    if (!events) reading.body += piece;
    parser.feed(piece);
    if (events) reading.body = '';
  };
  return { feed, reading };
}

/** The answer of a server that sent its whole reply at once, or null. */
function unstreamedAnswer(body: string, replyText: (body: unknown) => string, setup: ProviderSetup): ProviderAnswer | null {
  let parsed: unknown;
  try {
    parsed = JSON.parse(body);
  } catch {
    return null;
  }
  return readProviderText(replyText(parsed), answererOf(setup));
}

export async function streamProvider(input: StreamProviderInput, options: StreamProviderOptions): Promise<StreamedProviderOutcome> {
  const { url, request, replyText } = providerRequest(input, options.base, { earlier: earlierMessages(input.earlier), stream: true });
  let shown = '';
  const reader = providerStreamReader(input.setup, ({ text }) => {
    const next = splitAnswerText(text, true).shown;
    if (next === shown) return;
    shown = next;
    options.onText(shown);
  });
  const outcome = await streamExchange(url, request, {
    onText: reader.feed,
    timeoutMs: options.timeoutMs ?? ProviderTimeoutMs,
    ...(options.signal ? { signal: options.signal } : {}),
  });
  const { reading } = reader;
  const { shown: finalText, meta } = splitAnswerText(reading.text, false);
  const answerText = finalText.trim();
  const answered = (ending: StreamEnding): StreamedProviderOutcome => ({
    kind: 'answer',
    answer: providerAnswerOf(answerText, meta, answererOf(input.setup)),
    ending,
  });

  if (outcome.kind === 'failure') {
    if (outcome.reason === 'stopped') return answered('stopped');
    // Words that came stay the answer, cut short.
    if (answerText !== '' && (outcome.reason === 'broken-off' || outcome.reason === 'too-large' || outcome.reason === 'timeout')) {
      return answered('broken-off');
    }
    return { kind: 'failure', ...providerFailureOf(outcome) };
  }
  if (!outcome.ok) return { kind: 'failure', reason: 'status', status: outcome.status };
  if (answerText === '') {
    // The provider's own error event, before any word: its word on the failure, not a reply that could not be read.
    if (reading.failed) return { kind: 'failure', reason: 'reported-error' };
    const whole = unstreamedAnswer(reading.body, replyText, input.setup);
    return whole ? { kind: 'answer', answer: whole, ending: 'complete' } : { kind: 'failure', reason: 'unreadable' };
  }
  // An error event, or a stream that ended without its end: what came was cut short.
  return answered(reading.failed || !reading.ended ? 'broken-off' : 'complete');
}
