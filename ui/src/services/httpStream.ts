// A request whose reply's body is read as it arrives (an AI provider's
// streamed answer), sent by the host as http_stream: the page listens for
// the host's http://stream events of its own stream, hands their text on,
// and reads the host's answer once the transfer has ended. Aborting the
// signal has the host end the transfer at once. Every outcome comes back as
// a value, as with exchange().

import { httpStream, httpStreamStop, HttpStreamEvent, listenToHost, readHttpStreamPiece, type HostUnlisten, type HttpStreamArgs } from '../host/door';
import { exchangeArgs, HostBackstopMs, isSuccess, type ApiFailure, type ExchangeRequest, type FailureReason } from './http';

export interface StreamOptions {
  /** The body's text as it arrives, in order, each piece cut between characters. */
  onText: (piece: string) => void;
  /** The host's total time-out, from the start to the end of the body; none: no limit. */
  timeoutMs?: number;
  /** Aborting ends the transfer at once; the outcome is then the failure 'stopped'. */
  signal?: AbortSignal;
}

/** The transfer ended with the whole reply; a 2xx reply's body was handed to onText. */
export interface StreamReply {
  kind: 'reply';
  status: number;
  ok: boolean;
  headMs: number;
}

export type StreamRequest = Omit<ExchangeRequest, 'read' | 'typedAddress'>;

/**
 * How long the page waits, once the host has answered, for events it
 * counted that have not arrived yet: both travel the same way in order, so
 * this only keeps a lost event from holding the answer for ever.
 */
const LateEventsMs = 1_000;

let lastStreamId = 0;

function nextStreamId(): string {
  lastStreamId += 1;
  return `stream-${Date.now().toString(36)}-${lastStreamId}`;
}

const failure = (reason: FailureReason, message: string): ApiFailure => ({ kind: 'failure', reason, message });

const Stopped = failure('stopped', 'stopped by the user');

/** Reads http_stream's answer, with the count of events it says it sent. */
function readAnswer(answer: unknown): { outcome: StreamReply | ApiFailure; events: number } {
  const fields = typeof answer === 'object' && answer !== null && !Array.isArray(answer) ? (answer as Record<string, unknown>) : {};
  const events = typeof fields.events === 'number' && Number.isSafeInteger(fields.events) ? fields.events : 0;
  if (fields.kind === 'reply' && typeof fields.status === 'number' && Number.isInteger(fields.status) && typeof fields.head_ms === 'number') {
    return { outcome: { kind: 'reply', status: fields.status, ok: isSuccess(fields.status), headMs: fields.head_ms }, events };
  }
  if (fields.kind === 'failure' && typeof fields.reason === 'string') {
    // Reasons are the host's own; those this page does not know stay failures to reach the address.
    const known = readKnownReason(fields.reason);
    return { outcome: failure(known, typeof fields.message === 'string' ? fields.message : ''), events };
  }
  return { outcome: failure('refused-by-host', 'the host answered http_stream with neither a reply nor a failure'), events };
}

function readKnownReason(reason: string): FailureReason {
  switch (reason) {
    case 'timeout':
    case 'unreachable':
    case 'refused':
    case 'certificate':
    case 'broken-off':
    case 'too-large':
    case 'closing':
    case 'proxy-unreachable':
    case 'proxy-refused':
    case 'proxy-auth':
    case 'redirected':
    case 'stopped':
      return reason;
    default:
      return 'unreachable';
  }
}

/** Sends `request` through the host and hands its 2xx reply's body to `onText` as it arrives. */
export async function streamExchange(url: string, request: StreamRequest, options: StreamOptions): Promise<StreamReply | ApiFailure> {
  try {
    new URL(url);
  } catch {
    return failure('unreachable', `${JSON.stringify(url)} is not an address`);
  }
  if (options.signal?.aborted) return Stopped;
  const { url: sentUrl, method, headers, body, timeout_ms } = exchangeArgs(url, { ...request, read: 'on-success' }, options.timeoutMs);
  const args: HttpStreamArgs = { url: sentUrl, method, headers, body, timeout_ms, stream_id: nextStreamId() };

  let received = 0;
  let wanted = Number.POSITIVE_INFINITY;
  let allArrived: (() => void) | undefined;
  const listening = await listenToHost(HttpStreamEvent, (event) => {
    const piece = readHttpStreamPiece(event.payload);
    if (piece === null || piece.streamId !== args.stream_id) return;
    received += 1;
    options.onText(piece.text);
    if (received >= wanted) allArrived?.();
  });
  if (!listening.ok) return failure('no-host', listening.error);
  const unlisten: HostUnlisten = listening.value;

  const timers: Array<ReturnType<typeof setTimeout>> = [];
  const later = (ms: number, action: () => void) => timers.push(setTimeout(action, ms));
  let onAbort: (() => void) | undefined;
  try {
    // Aborted while the listener was being set up: nothing is sent.
    if (options.signal?.aborted) return Stopped;
    const sent = httpStream(args).then(async (answer): Promise<StreamReply | ApiFailure> => {
      if (!answer.ok) return failure(answer.noHost ? 'no-host' : 'refused-by-host', answer.error);
      const { outcome, events } = readAnswer(answer.value);
      if (received < events) {
        wanted = events;
        await new Promise<void>((resolve) => {
          allArrived = resolve;
          later(LateEventsMs, resolve);
        });
      }
      return outcome;
    });
    const backstops = new Promise<ApiFailure>((resolve) => {
      // The host keeps the time-out; these only keep the caller from waiting
      // for ever on a host that never answers.
      if (args.timeout_ms !== null) {
        const waitMs = args.timeout_ms + HostBackstopMs;
        later(waitMs, () => {
          void httpStreamStop(args.stream_id);
          resolve(failure('timeout', `the host gave no answer within ${waitMs / 1000} s`));
        });
      }
      onAbort = () => {
        void httpStreamStop(args.stream_id);
        later(HostBackstopMs, () => resolve(Stopped));
      };
      options.signal?.addEventListener('abort', onAbort, { once: true });
    });
    return await Promise.race([sent, backstops]);
  } finally {
    if (onAbort) options.signal?.removeEventListener('abort', onAbort);
    for (const timer of timers) clearTimeout(timer);
    void unlisten();
  }
}
