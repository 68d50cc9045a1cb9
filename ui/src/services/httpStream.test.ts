// streamExchange through the fake host's http_stream, played by
// forwardStream.mjs as the host plays it, against the fake memory service's
// streamed provider replies on loopback (and a stubbed fetch where the bytes
// themselves matter): the page and the tests' stand-in for the host agree on
// the events, their count, a stop, and the endings.

import { afterAll, afterEach, beforeAll, beforeEach, expect, it, vi } from 'vitest';
import { startFakeMemoryService, type FakeMemoryService } from '../../../tests/fixtures/fake-memory-service/server.mjs';
import { installFakeHost, type FakeHost } from '../../tests/fakeHost.mjs';
import { streamForwarder } from '../../tests/forwardStream.mjs';
import { HttpStreamEvent } from '../host/door';
import { streamExchange, type StreamRequest } from './httpStream';

let fake: FakeMemoryService;
let host: FakeHost;

beforeAll(async () => {
  fake = await startFakeMemoryService({ demo: true });
});
afterAll(() => fake.close());
beforeEach(() => {
  fake.control.reset();
  host = installFakeHost();
  const streams = streamForwarder({ emit: (piece) => host.emit(HttpStreamEvent, piece) });
  window.__fakeHostStream = streams.stream;
  window.__fakeHostStreamStop = streams.stop;
});
afterEach(() => {
  host.uninstall();
  delete window.__fakeHostStream;
  delete window.__fakeHostStreamStop;
  vi.unstubAllGlobals();
});

const messages = (): StreamRequest => ({
  method: 'POST',
  headers: [['x-api-key', 'sk-ant-test']],
  json: { model: 'm', stream: true, messages: [{ role: 'user', content: 'How should we price?' }] },
});

function streamed(url: string, request: StreamRequest, options: { timeoutMs?: number; signal?: AbortSignal } = {}) {
  const pieces: string[] = [];
  const outcome = streamExchange(url, request, { onText: (piece) => pieces.push(piece), ...options });
  return { pieces, outcome };
}

it('hands on the whole streamed body, then the reply', async () => {
  const { pieces, outcome } = streamed(`${fake.url}/v1/messages`, messages());
  expect(await outcome).toMatchObject({ kind: 'reply', status: 200, ok: true });
  const body = pieces.join('');
  expect(body.startsWith('event: message_start\n')).toBe(true);
  expect(body.endsWith('event: message_stop\ndata: {"type":"message_stop"}\n\n')).toBe(true);
  expect(pieces.length).toBeGreaterThan(1);
});

it('cuts the text between characters: a character split between reads waits for its rest, a stray byte becomes U+FFFD', async () => {
  const bytes = [new Uint8Array([0x50, 0xc3]), new Uint8Array([0xa9, 0xe2, 0x82]), new Uint8Array([0xac]), new Uint8Array([0xff, 0x21])];
  vi.stubGlobal('fetch', () =>
    Promise.resolve(
      new Response(
        new ReadableStream<Uint8Array>({
          start(controller) {
            for (const piece of bytes) controller.enqueue(piece);
            controller.close();
          },
        }),
        { status: 200 },
      ),
    ),
  );
  const { pieces, outcome } = streamed('http://stream.test/v1/messages', messages());
  expect(await outcome).toMatchObject({ kind: 'reply', status: 200 });
  expect(pieces).toEqual(['P', 'é', '€', '\uFFFD!']);
});

it('answers a refusal with its status, its body not handed on', async () => {
  const { pieces, outcome } = streamed(`${fake.url}/v1/messages`, { ...messages(), headers: [['x-api-key', 'invalid']] });
  expect(await outcome).toMatchObject({ kind: 'reply', status: 401, ok: false });
  expect(pieces).toEqual([]);
});

it.each([
  ['a stop', { streamStallAfter: 3 }, 'stopped', 'abandoned'],
  ['the total time-out', { streamStallAfter: 3 }, 'timeout', 'abandoned'],
  ['a reset mid-stream', { streamCutAfter: 3 }, 'broken-off', 'cut'],
  // The service may have handed its whole reply to the socket by then: its record says nothing.
  ['a reply past 8 MiB', { streamHuge: true }, 'too-large', null],
])('ends at %s as the failure it is, the text that came kept, the connection closed', async (_, override, reason, state) => {
  fake.control.set('providerMessages', override);
  const controller = new AbortController();
  const { pieces, outcome } = streamed(`${fake.url}/v1/messages`, messages(), { signal: controller.signal, ...(reason === 'timeout' ? { timeoutMs: 300 } : {}) });
  if (reason === 'stopped') {
    await vi.waitFor(() => expect(pieces.join('').length).toBeGreaterThanOrEqual(3 * 32));
    controller.abort();
  }
  expect(await outcome).toMatchObject({ kind: 'failure', reason });
  expect(pieces.join('').startsWith('event: message_start\n') || pieces.join('').startsWith('event: content_block_delta\n')).toBe(true);
  if (state !== null) await vi.waitFor(() => expect(fake.control.requests('providerMessages').at(-1)?.state).toBe(state));
  if (reason === 'stopped') expect(host.callsOf('http_stream_stop')).toEqual([{ stream_id: host.callsOf('http_stream')[0].stream_id }]);
});

it('refuses a second stream of an id in flight, as the host does', async () => {
  fake.control.set('providerMessages', { streamStallAfter: 1 });
  const invoke = window.__QUORIX_IPC__!.invoke.bind(window.__QUORIX_IPC__) as (name: string, args: unknown) => Promise<unknown>;
  const body = JSON.stringify(messages().json);
  const args = { url: `${fake.url}/v1/messages`, method: 'POST', headers: messages().headers, body, timeout_ms: null, stream_id: 'one' };
  const first = invoke('http_stream', args);
  await expect(invoke('http_stream', args)).rejects.toBe('invalid args `stream_id` for command `http_stream`: a stream of that id is in flight');
  await invoke('http_stream_stop', { stream_id: 'one' });
  expect(await first).toMatchObject({ kind: 'failure', reason: 'stopped' });
});
