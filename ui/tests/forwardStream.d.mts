// Types of the host's side of http_stream as the tests play it (forwardStream.mjs).
import type { ForwardOptions, HttpExchangeArgs } from './forwardExchange.d.mts';

export type HttpStreamArgs = Omit<HttpExchangeArgs, 'read'> & { stream_id: string };

export interface HttpStreamPiece {
  stream_id: string;
  text: string;
}

export type HttpStreamAnswer =
  | { kind: 'reply'; status: number; head_ms: number; events: number }
  | { kind: 'failure'; reason: 'timeout' | 'unreachable' | 'refused' | 'certificate' | 'broken-off' | 'too-large' | 'stopped'; message: string; events: number };

export interface StreamForwarderOptions extends ForwardOptions {
  /** Delivers one http://stream event's payload to the page; awaited before the next. */
  emit: (piece: HttpStreamPiece) => unknown;
}

export interface StreamForwarder {
  /** Plays http_stream: a JSON copy of the arguments in, the host's answer out. */
  stream: (args: HttpStreamArgs) => Promise<HttpStreamAnswer>;
  /** Plays http_stream_stop: ends that transfer at once, its connection closed; null also for one that has ended. */
  stop: (args: { stream_id: string }) => null;
}

export function streamForwarder(options: StreamForwarderOptions): StreamForwarder;
