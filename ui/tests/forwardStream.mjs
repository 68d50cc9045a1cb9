// The host's side of http_stream and http_stream_stop
// (src/commands/http_stream.h), played in the tests' own process as
// forwardExchange.mjs plays http_exchange: the request goes out with the
// fetch and timers there at the time, a 2xx reply's body goes to the page as
// http://stream events while it arrives, and the answer, which counts them,
// comes once the transfer has ended. Every network outcome is a value.
//
// The events are handed to `emit`, which delivers them to the page (the
// fake host's emit under jsdom, a page.evaluate from the page tests); each is
// awaited before the next, so the page has them all before the answer.

import { destination, unanswered } from './forwardExchange.mjs';

// The host's limit on a whole reply; counted here on the body alone.
const MaxReplyBytes = 8 * 1024 * 1024;

const failure = (reason, message) => ({ kind: 'failure', reason, message });

/**
 * @param {import('./forwardStream.d.mts').StreamForwarderOptions} options
 * @returns {import('./forwardStream.d.mts').StreamForwarder}
 */
export function streamForwarder({ emit, rewrite = {} }) {
  // The transfers in flight, by the page's id; aborted with why they ended.
  const inFlight = new Map();

  async function stream(args) {
    const id = args.stream_id;
    const controller = new AbortController();
    inFlight.set(id, controller);
    // The total time-out, from the start to the end of the body, as the host keeps it.
    const timer = args.timeout_ms == null ? undefined : setTimeout(() => controller.abort('timeout'), args.timeout_ms);
    // A streaming decoder cuts between characters: a split one waits for its rest, a stray byte becomes U+FFFD.
    const decoder = new TextDecoder('utf-8');
    let events = 0;
    const send = async (text) => {
      if (text === '') return;
      try {
        await emit({ stream_id: id, text });
        events += 1;
      } catch {
        // The page is gone: nothing is left to hear the rest.
        controller.abort('stopped');
      }
    };
    const started = performance.now();
    let headMs = null;
    let outcome;
    try {
      const response = await globalThis.fetch(destination(args.url, rewrite), {
        method: args.method,
        headers: args.headers ?? [],
        body: args.body ?? undefined,
        signal: controller.signal,
      });
      headMs = performance.now() - started;
      if (response.status >= 200 && response.status <= 299 && response.body) {
        const reader = response.body.getReader();
        let size = 0;
        for (;;) {
          const { done, value } = await reader.read();
          if (done) break;
          size += value.byteLength;
          if (size > MaxReplyBytes) {
            controller.abort('too-large');
            break;
          }
          await send(decoder.decode(value, { stream: true }));
          if (controller.signal.aborted) throw controller.signal.reason;
        }
      } else {
        // Another status's body is not read.
        response.body?.cancel().catch(() => {});
      }
      outcome =
        controller.signal.reason === 'too-large' ? failure('too-large', 'reply too large') : { kind: 'reply', status: response.status, head_ms: headMs };
    } catch (error) {
      const why = controller.signal.aborted ? controller.signal.reason : null;
      if (why === 'stopped') outcome = failure('stopped', 'stopped by the user');
      else if (why === 'timeout') outcome = failure('timeout', `no answer within ${args.timeout_ms / 1000} s`);
      else if (headMs !== null) outcome = failure('broken-off', 'the reply broke off');
      else outcome = unanswered(error);
    } finally {
      clearTimeout(timer);
      inFlight.delete(id);
    }
    // What came stays sent, whatever ended the transfer.
    await send(decoder.decode());
    return { ...outcome, events };
  }

  function stop({ stream_id: id }) {
    inFlight.get(id)?.abort('stopped');
    return null;
  }

  return { stream, stop };
}
