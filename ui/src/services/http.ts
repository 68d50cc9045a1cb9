// Every HTTP request of the document, the memory service's and the AI
// provider's alike, goes out through here as the host's http_exchange
// command: the host sends it and hands back what came. The page never
// fetches anything itself (its policy admits only its own origin). Every
// outcome, the time-out included, comes back as a value: a view never has to
// catch.

import { httpExchange, type HttpExchangeArgs } from '../host/door';

export interface RequestOptions {
  /** Abandon the request after this many milliseconds; without it the request waits as long as the network does. */
  timeoutMs?: number;
}

/** The host's word for a request that got no usable reply (src/commands/http_exchange.h). */
export type HostFailureReason =
  | 'timeout'
  | 'unreachable'
  | 'refused'
  | 'certificate'
  | 'broken-off'
  | 'too-large'
  | 'not-json'
  | 'closing'
  // The proxy's, not the service's: the service was never asked.
  | 'proxy-unreachable'
  | 'proxy-refused'
  | 'proxy-auth'
  | 'redirected'
  // The page stopped a streamed reply (http_stream_stop).
  | 'stopped';

/**
 * Why a request failed: the host's word, or the page's own when the host
 * refused the call or failed it ('refused-by-host'), when no host runs the
 * page ('no-host'), or when a reply lacked what the caller needs ('unexpected-reply').
 */
export type FailureReason = HostFailureReason | 'refused-by-host' | 'no-host' | 'unexpected-reply';

/** The request got no reply that could be used. */
export interface ApiFailure {
  kind: 'failure';
  reason: FailureReason;
  /** Plain words, the host's own when it gave them, possibly empty; the Sources view shows them for a failed sync. */
  message: string;
}

export interface ApiOk<T> {
  kind: 'ok';
  status: number;
  value: T;
}

/** A reply whose status was outside 200 to 299. */
export type ApiRefused<Extra extends object = object> = { kind: 'status'; status: number } & Extra;

export type ApiResult<T, Extra extends object = object> = ApiOk<T> | ApiRefused<Extra> | ApiFailure;

/** Which replies have their body read (and so must be JSON). */
export type BodyReading = 'never' | 'on-success' | 'always';

export interface ExchangeRequest {
  method: 'GET' | 'POST' | 'DELETE';
  /** Sent as a UTF-8 JSON body; only then is a Content-Type set, first of the headers. */
  json?: unknown;
  /** Further headers, sent in this order after the Content-Type. */
  headers?: ReadonlyArray<readonly [string, string]>;
  read: BodyReading;
  /** Settings' "Test" of an address typed but not yet saved. */
  typedAddress?: boolean;
}

export interface Exchange {
  kind: 'reply';
  status: number;
  ok: boolean;
  /** Milliseconds from the start of the request to the arrival of the response head. */
  headMs: number;
  /** The parsed JSON body, or undefined when it was not read. */
  body: unknown;
}

/**
 * How long past its own time-out the page waits for the host's answer. The
 * host keeps the time-out; this only keeps a view from waiting for ever on a
 * host that never answers.
 */
export const HostBackstopMs = 2_000;

const HostFailureReasons: ReadonlySet<string> = new Set<HostFailureReason>([
  'timeout',
  'unreachable',
  'refused',
  'certificate',
  'broken-off',
  'too-large',
  'not-json',
  'closing',
  'proxy-unreachable',
  'proxy-refused',
  'proxy-auth',
  'redirected',
  'stopped',
]);

/** A failure of the proxy between the program and the address, not of the service. */
export function isProxyFailure(reason: FailureReason): boolean {
  return reason === 'proxy-unreachable' || reason === 'proxy-refused' || reason === 'proxy-auth';
}

export function isSuccess(status: number): boolean {
  return status >= 200 && status <= 299;
}

/** What http_exchange is asked for `request` (http_stream takes the same, without `read`). */
export function exchangeArgs(url: string, request: ExchangeRequest, timeoutMs: number | undefined): HttpExchangeArgs {
  const hasBody = request.json !== undefined;
  const headers: Array<[string, string]> = hasBody ? [['Content-Type', 'application/json']] : [];
  for (const [name, value] of request.headers ?? []) headers.push([name, value]);
  return {
    url,
    method: request.method,
    headers,
    body: hasBody ? JSON.stringify(request.json) : null,
    timeout_ms: timeoutMs === undefined ? null : Math.max(0, Math.ceil(timeoutMs)),
    read: request.read,
    ...(request.typedAddress ? { typed_address: true as const } : {}),
  };
}

/** Reads http_exchange's answer: a reply, with its body when it was to be read, or the host's failure. */
function readAnswer(answer: unknown, read: BodyReading): Exchange | ApiFailure {
  const fields = typeof answer === 'object' && answer !== null && !Array.isArray(answer) ? (answer as Record<string, unknown>) : {};
  if (fields.kind === 'reply' && typeof fields.status === 'number' && Number.isInteger(fields.status) && typeof fields.head_ms === 'number') {
    const ok = isSuccess(fields.status);
    const wasRead = read === 'always' || (read === 'on-success' && ok);
    return { kind: 'reply', status: fields.status, ok, headMs: fields.head_ms, body: wasRead ? (fields.body ?? null) : undefined };
  }
  if (fields.kind === 'failure' && typeof fields.reason === 'string') {
    // A reason this page does not know yet is still a failure to reach the address.
    const reason = HostFailureReasons.has(fields.reason) ? (fields.reason as HostFailureReason) : 'unreachable';
    return { kind: 'failure', reason, message: typeof fields.message === 'string' ? fields.message : '' };
  }
  return { kind: 'failure', reason: 'refused-by-host', message: 'the host answered http_exchange with neither a reply nor a failure' };
}

async function send(args: HttpExchangeArgs): Promise<Exchange | ApiFailure> {
  const answer = await httpExchange(args);
  if (answer.ok) return readAnswer(answer.value, args.read);
  return { kind: 'failure', reason: answer.noHost ? 'no-host' : 'refused-by-host', message: answer.error };
}

export async function exchange(url: string, request: ExchangeRequest, options: RequestOptions = {}): Promise<Exchange | ApiFailure> {
  // Sent as it is: the service address is the host's own reading of it
  // (read_service_address), which a browser's reading could change (an IPv6
  // form, a percent-escape) so that the host would no longer know it.
  try {
    new URL(url);
  } catch {
    return { kind: 'failure', reason: 'unreachable', message: `${JSON.stringify(url)} is not an address` };
  }
  const args = exchangeArgs(url, request, options.timeoutMs);
  const sent = send(args);
  if (args.timeout_ms === null) return sent;
  const waitMs = args.timeout_ms + HostBackstopMs;
  let timer: ReturnType<typeof setTimeout> | undefined;
  const backstop = new Promise<ApiFailure>((resolve) => {
    timer = setTimeout(() => resolve({ kind: 'failure', reason: 'timeout', message: `the host gave no answer within ${waitMs / 1000} s` }), waitMs);
  });
  try {
    return await Promise.race([sent, backstop]);
  } finally {
    clearTimeout(timer);
  }
}
