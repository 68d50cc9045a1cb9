// The one place where the document talks HTTP. Every outcome, the time-out
// included, comes back as a value: a view never has to catch.

export interface RequestOptions {
  /** Abandon the request after this many milliseconds; without it the request waits as long as the network does. */
  timeoutMs?: number;
  /** Stands in for the global fetch in tests. */
  fetch?: typeof fetch;
}

/** A network error, the time-out, or a reply that had to be read and was not JSON. */
export interface ApiFailure {
  kind: 'failure';
  /** The error's own message, possibly empty; the Sources view shows it for a failed sync. */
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
  /** Sent as a UTF-8 JSON body; only then is a Content-Type set. */
  json?: unknown;
  read: BodyReading;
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

export function isSuccess(status: number): boolean {
  return status >= 200 && status <= 299;
}

export function failure(error: unknown): ApiFailure {
  const message = (error as { message?: unknown } | null)?.message;
  return { kind: 'failure', message: typeof message === 'string' ? message : '' };
}

export async function exchange(url: string, request: ExchangeRequest, options: RequestOptions = {}): Promise<Exchange | ApiFailure> {
  const send = options.fetch ?? globalThis.fetch;
  const controller = new AbortController();
  // The timer runs until the body has been read, so a reply that stalls
  // after its head is abandoned too.
  const timer =
    options.timeoutMs === undefined
      ? undefined
      : setTimeout(() => controller.abort(new DOMException('The request timed out', 'TimeoutError')), options.timeoutMs);
  try {
    const hasBody = request.json !== undefined;
    const started = performance.now();
    const response = await send(url, {
      method: request.method,
      headers: hasBody ? { 'Content-Type': 'application/json' } : {},
      body: hasBody ? JSON.stringify(request.json) : undefined,
      // The tenant identifier is the only identification the service gets.
      credentials: 'omit',
      signal: controller.signal,
    });
    const headMs = performance.now() - started;
    const ok = isSuccess(response.status);
    if (request.read === 'never' || (request.read === 'on-success' && !ok)) {
      response.body?.cancel().catch(() => {});
      return { kind: 'reply', status: response.status, ok, headMs, body: undefined };
    }
    const body: unknown = JSON.parse(await response.text());
    return { kind: 'reply', status: response.status, ok, headMs, body };
  } catch (error) {
    return failure(error);
  } finally {
    clearTimeout(timer);
  }
}
