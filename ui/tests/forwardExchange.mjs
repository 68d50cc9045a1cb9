// The host's side of http_exchange (src/commands/http_exchange.h), played in
// the tests' own process: the fake host hands it the page's request, it sends
// it with the fetch that is there at the time of the call (Node's, or a
// test's stub of it), on the timers that are there (so a fake clock runs the
// time-out), and answers as the host does, every network outcome as a value.
//
// Vitest: `window.__fakeHostForward = forwardExchange`. The page tests expose
// it to the page from Node (browser.mjs), so the request is made outside the
// page and its policy, as the host makes it.

const CertificateCodes = new Set([
  'CERT_HAS_EXPIRED',
  'CERT_NOT_YET_VALID',
  'DEPTH_ZERO_SELF_SIGNED_CERT',
  'SELF_SIGNED_CERT_IN_CHAIN',
  'UNABLE_TO_GET_ISSUER_CERT_LOCALLY',
  'UNABLE_TO_VERIFY_LEAF_SIGNATURE',
  'ERR_TLS_CERT_ALTNAME_INVALID',
]);

const failure = (reason, message) => ({ kind: 'failure', reason, message });

/** The host's reason and words for a request that got no response head. */
export function unanswered(error) {
  const code = error?.cause?.code ?? error?.code;
  if (code === 'ECONNREFUSED') return failure('refused', 'connection refused');
  if (CertificateCodes.has(code)) return failure('certificate', 'certificate not trusted');
  return failure('unreachable', typeof error?.message === 'string' && error.message !== '' ? error.message : 'the address could not be reached');
}

/** The address to send to: `rewrite` maps an origin the test must not reach to a stand-in's. */
export function destination(url, rewrite) {
  const address = new URL(url);
  return Object.hasOwn(rewrite, address.origin) ? `${rewrite[address.origin]}${address.pathname}${address.search}` : address.href;
}

/**
 * @param {import('./forwardExchange.d.mts').HttpExchangeArgs} args
 * @param {import('./forwardExchange.d.mts').ForwardOptions} [options]
 * @returns {Promise<import('./forwardExchange.d.mts').HttpExchangeAnswer>}
 */
export async function forwardExchange(args, { rewrite = {} } = {}) {
  const controller = new AbortController();
  // Runs until the body has been read, so a reply that stalls after its head is abandoned too.
  const timer = args.timeout_ms == null ? undefined : setTimeout(() => controller.abort(), args.timeout_ms);
  const started = performance.now();
  let headMs = null;
  try {
    const response = await globalThis.fetch(destination(args.url, rewrite), {
      method: args.method,
      headers: args.headers ?? [],
      body: args.body ?? undefined,
      signal: controller.signal,
    });
    headMs = performance.now() - started;
    const ok = response.status >= 200 && response.status <= 299;
    if (args.read === 'never' || (args.read === 'on-success' && !ok)) {
      response.body?.cancel().catch(() => {});
      return { kind: 'reply', status: response.status, head_ms: headMs, body: null };
    }
    const text = await response.text();
    let body;
    try {
      body = JSON.parse(text);
    } catch {
      return failure('not-json', 'the reply is not JSON');
    }
    return { kind: 'reply', status: response.status, head_ms: headMs, body };
  } catch (error) {
    if (controller.signal.aborted) return failure('timeout', `no answer within ${args.timeout_ms / 1000} s`);
    if (headMs !== null) return failure('broken-off', 'the reply broke off');
    return unanswered(error);
  } finally {
    clearTimeout(timer);
  }
}
