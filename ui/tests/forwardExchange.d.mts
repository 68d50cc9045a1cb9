// Types of the host's side of http_exchange as the tests play it (forwardExchange.mjs).

export interface HttpExchangeArgs {
  url: string;
  method: 'GET' | 'POST' | 'DELETE';
  headers?: Array<[string, string]>;
  body?: string | null;
  timeout_ms?: number | null;
  read: 'never' | 'on-success' | 'always';
  typed_address?: boolean;
}

export type HttpExchangeAnswer =
  | { kind: 'reply'; status: number; head_ms: number; body: unknown }
  | { kind: 'failure'; reason: 'timeout' | 'unreachable' | 'refused' | 'certificate' | 'broken-off' | 'not-json'; message: string };

export interface ForwardOptions {
  /** Origin to origin ("https://api.anthropic.com" → the fake service's URL): the request goes there instead. */
  rewrite?: Record<string, string>;
}

export function forwardExchange(args: HttpExchangeArgs, options?: ForwardOptions): Promise<HttpExchangeAnswer>;

/** The host's reason and words for a request that got no response head. */
export function unanswered(error: unknown): HttpExchangeAnswer & { kind: 'failure' };

/** The address to send to, with `rewrite`'s origins replaced. */
export function destination(url: string, rewrite: Record<string, string>): string;
