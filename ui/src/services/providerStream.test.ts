// The streamed fallback: the readers of each provider's events, the cut of
// the trailing block while the answer grows, the bounding of earlier turns,
// and streamProvider against the fake host's http_stream, the host's events
// played by the test.

import { afterEach, describe, expect, it } from 'vitest';
import { installFakeHost, type FakeHost } from '../../tests/fakeHost.mjs';
import { HttpStreamEvent } from '../host/door';
import { splitAnswerText, type ProviderSetup } from './provider';
import { boundEarlierTurns, providerStreamReader, streamProvider, type EarlierTurn, type StreamProviderInput } from './providerStream';

const anthropic: ProviderSetup = { provider: 'anthropic', key: 'sk-ant-k' };
const openai: ProviderSetup = { provider: 'openai', key: 'sk-k' };
const local: ProviderSetup = { provider: 'local', address: 'http://h', model: 'm' };

const meta = '{"access_level":"Manager","related":["r"],"followups":["Why?"]}';
const modelText = `Price **on value**.\n\n\`\`\`quorix-meta\n${meta}\n\`\`\``;

const sse = (name: string | undefined, data: unknown) =>
  `${name === undefined ? '' : `event: ${name}\n`}data: ${typeof data === 'string' ? data : JSON.stringify(data)}\n\n`;

/** Anthropic's stream of `deltas`, as its API shapes it. */
function messagesStream(deltas: string[], { end = true, error = false } = {}): string {
  return [
    sse('message_start', { type: 'message_start', message: { id: 'msg', type: 'message', role: 'assistant', content: [] } }),
    sse('content_block_start', { type: 'content_block_start', index: 0, content_block: { type: 'text', text: '' } }),
    sse('ping', { type: 'ping' }),
    ...deltas.map((text) => sse('content_block_delta', { type: 'content_block_delta', index: 0, delta: { type: 'text_delta', text } })),
    ...(error ? [sse('error', { type: 'error', error: { type: 'overloaded_error', message: 'Overloaded' } })] : []),
    ...(end ? [sse('content_block_stop', { type: 'content_block_stop', index: 0 }), sse('message_stop', { type: 'message_stop' })] : []),
  ].join('');
}

/** A Chat Completions stream of `deltas`, as OpenAI shapes it. */
function chatStream(deltas: string[], { end = true, error = false } = {}): string {
  const chunk = (delta: object, finish: string | null = null) => sse(undefined, { id: 'c', object: 'chat.completion.chunk', choices: [{ index: 0, delta, finish_reason: finish }] });
  return [
    chunk({ role: 'assistant', content: '' }),
    ...deltas.map((content) => chunk({ content })),
    ...(error ? [sse(undefined, { error: { message: 'server error', type: 'server_error' } })] : []),
    ...(end ? [chunk({}, 'stop'), sse(undefined, '[DONE]')] : []),
  ].join('');
}

/** `text` in pieces of `size` characters. */
function pieces(text: string, size: number): string[] {
  const cut: string[] = [];
  for (let at = 0; at < text.length; at += size) cut.push(text.slice(at, at + size));
  return cut;
}

const deltas = pieces(modelText, 5);

describe('reading a provider stream', () => {
  it.each([
    ['Anthropic', anthropic, messagesStream(deltas)],
    ['OpenAI', openai, chatStream(deltas)],
    ['Anthropic, with CRLF line ends', anthropic, messagesStream(deltas).replace(/\n/g, '\r\n')],
    ['a server of its own ending with the finish alone', local, chatStream(deltas).replace(/data: \[DONE\]\n\n$/, '')],
  ])('%s: the text of its deltas, however the body is cut', (_, setup, body) => {
    for (const size of [1, 3, 17, body.length]) {
      const reader = providerStreamReader(setup, () => {});
      for (const piece of pieces(body, size)) reader.feed(piece);
      expect(reader.reading, `pieces of ${size}`).toMatchObject({ text: modelText, ended: true, failed: false });
    }
  });

  it.each([
    ['Anthropic', anthropic, messagesStream(deltas, { end: false, error: true })],
    ['OpenAI', openai, chatStream(deltas, { end: false, error: true })],
  ])('%s: an error event marks the stream failed, keeping what came', (_, setup, body) => {
    const reader = providerStreamReader(setup, () => {});
    reader.feed(body);
    expect(reader.reading).toMatchObject({ text: modelText, ended: false, failed: true });
  });

  it("reads no text from the other provider's shape", () => {
    const reader = providerStreamReader(anthropic, () => {});
    reader.feed(chatStream(deltas));
    expect(reader.reading.text).toBe('');
  });
});

describe('the trailing block while the answer grows', () => {
  // Every prefix of the text, as a stream cut anywhere would show it.
  const shownWhileGrowing = (text: string) => Array.from({ length: text.length + 1 }, (_, length) => splitAnswerText(text.slice(0, length), true).shown);

  it.each([
    ['after prose', modelText, 'Price **on value**.\n\n'],
    ['after a code block of the answer', 'Run:\n```sh\nmake\n```\n```quorix-meta\n{}\n```', 'Run:\n```sh\nmake\n```\n'],
    ['at the very start', '```quorix-meta\n{}\n```', ''],
  ])('never shows the block %s, nor the start of its marker', (_, text, answer) => {
    const shown = shownWhileGrowing(text);
    shown.forEach((prefix, index) => {
      expect(answer.startsWith(prefix), `after ${index} characters: ${JSON.stringify(prefix)}`).toBe(true);
      if (index > 0) expect(prefix.length).toBeGreaterThanOrEqual(shown[index - 1].length);
    });
    expect(shown.at(-1)).toBe(answer);
  });

  it('shows an answer without a block whole in the end, its last fence too', () => {
    const text = 'Run:\n```sh\nmake\n```';
    const shown = shownWhileGrowing(text);
    shown.forEach((prefix) => expect(text.startsWith(prefix)).toBe(true));
    expect(splitAnswerText(text, false)).toEqual({ shown: text, meta: null });
  });

  it('holds a last line only while it could still become the marker', () => {
    expect(splitAnswerText('Yes.\n``', true).shown).toBe('Yes.\n');
    expect(splitAnswerText('Yes.\n```quorix', true).shown).toBe('Yes.\n');
    expect(splitAnswerText('Yes.\n```python', true).shown).toBe('Yes.\n```python');
    expect(splitAnswerText('Yes.\n``x', true).shown).toBe('Yes.\n``x');
    // A stream cut inside the marker does not show its start.
    expect(splitAnswerText('Yes.\n```quorix-me', false).shown).toBe('Yes.\n');
  });
});

describe('boundEarlierTurns', () => {
  const turn = (index: number, size = 10): EarlierTurn => ({ question: `q${index}`, answer: 'a'.repeat(size) });
  const numbers = (turns: EarlierTurn[]) => turns.map((kept) => kept.question);

  it.each<[string, EarlierTurn[], string[]]>([
    ['fewer than ten', [turn(1), turn(2)], ['q1', 'q2']],
    ['the last ten of twelve, oldest first', Array.from({ length: 12 }, (_, index) => turn(index + 1)), ['q3', 'q4', 'q5', 'q6', 'q7', 'q8', 'q9', 'q10', 'q11', 'q12']],
    ['the newest that fit in about 24,000 characters', [turn(1, 9_000), turn(2, 9_000), turn(3, 9_000)], ['q2', 'q3']],
    ['none when the newest alone is too long', [turn(1), turn(2, 30_000)], []],
    ['no turn left unanswered', [turn(1), { question: 'q2', answer: '' }, turn(3)], ['q1', 'q3']],
  ])('keeps %s', (_, earlier, kept) => {
    expect(numbers(boundEarlierTurns(earlier))).toEqual(kept);
  });
});

describe('streamProvider', () => {
  let host: FakeHost | undefined;
  afterEach(() => host?.uninstall());

  const input: StreamProviderInput = {
    question: 'How should we price?',
    setup: anthropic,
    workspaceName: 'Acme',
    docCount: 12,
    connectedSourceIds: [],
    earlier: [{ question: 'Who are we?', answer: 'A builder.' }],
  };

  /** Starts a stream on a fake host that holds http_stream; `shown` gets every onText. */
  async function started(streamInput = input, signal?: AbortSignal) {
    host = installFakeHost({ held: ['http_stream'], answers: { http_stream_stop: { value: null } } });
    const shown: string[] = [];
    const outcome = streamProvider(streamInput, { onText: (text) => shown.push(text), ...(signal ? { signal } : {}) });
    await expect.poll(() => host!.heldCount('http_stream')).toBe(1);
    const [args] = host.callsOf('http_stream');
    const send = (text: string) => host!.emit(HttpStreamEvent, { stream_id: args.stream_id, text });
    return { args, shown, outcome, send, fakeHost: host };
  }

  it('asks for a stream with the earlier turns, and shows the answer as it grows without its block', async () => {
    const { args, shown, outcome, send, fakeHost } = await started();
    expect(args).toMatchObject({ url: 'https://api.anthropic.com/v1/messages', method: 'POST', timeout_ms: 25_000 });
    expect(args).not.toHaveProperty('read');
    const body = JSON.parse(args.body as string) as Record<string, unknown>;
    expect(body).toMatchObject({
      stream: true,
      messages: [
        { role: 'user', content: 'Who are we?' },
        { role: 'assistant', content: 'A builder.' },
        { role: 'user', content: 'How should we price?' },
      ],
    });
    // Another stream's events are not this one's.
    fakeHost.emit(HttpStreamEvent, { stream_id: 'another', text: messagesStream(['Nope']) });
    const body1 = messagesStream(deltas);
    const cut = pieces(body1, 11);
    for (const piece of cut) send(piece);
    expect(shown.length).toBeGreaterThan(1);
    for (const text of shown) expect('Price **on value**.\n\n'.startsWith(text)).toBe(true);
    fakeHost.release('http_stream', { value: { kind: 'reply', status: 200, head_ms: 3, events: cut.length } });
    expect(await outcome).toEqual({
      kind: 'answer',
      ending: 'complete',
      answer: {
        origin: 'provider',
        answeredBy: { provider: 'anthropic', model: 'claude-sonnet-4-6' },
        answer: 'Price **on value**.',
        sources: [],
        access_level: 'Manager',
        related: ['r'],
        followups: ['Why?'],
      },
    });
  });

  it('stops the host\'s transfer when aborted, and keeps what came', async () => {
    const controller = new AbortController();
    const { outcome, send, fakeHost } = await started(input, controller.signal);
    send(messagesStream(['Price ', 'on '], { end: false }));
    controller.abort();
    await expect.poll(() => fakeHost.callsOf('http_stream_stop').length).toBe(1);
    fakeHost.release('http_stream', { value: { kind: 'failure', reason: 'stopped', message: 'stopped by the user', events: 1 } });
    expect(await outcome).toMatchObject({ kind: 'answer', ending: 'stopped', answer: { answer: 'Price on', followups: [] } });
  });

  it.each([
    ['a cut after some words', messagesStream(['Price ', 'on '], { end: false }), { kind: 'failure', reason: 'broken-off', message: '' }, { kind: 'answer', ending: 'broken-off', answer: { answer: 'Price on' } }],
    ['an error event after some words', messagesStream(['Price ', 'on '], { end: false, error: true }), { kind: 'reply', status: 200, head_ms: 1 }, { kind: 'answer', ending: 'broken-off' }],
    ['a stall past the time-out after some words', messagesStream(['Price '], { end: false }), { kind: 'failure', reason: 'timeout', message: '' }, { kind: 'answer', ending: 'broken-off' }],
    ['an error event before any word', messagesStream([], { end: false, error: true }), { kind: 'reply', status: 200, head_ms: 1 }, { kind: 'failure', reason: 'reported-error' }],
    ['a stream without text', messagesStream([]), { kind: 'reply', status: 200, head_ms: 1 }, { kind: 'failure', reason: 'unreadable' }],
    ['a refusal', '', { kind: 'reply', status: 401, head_ms: 1 }, { kind: 'failure', reason: 'status', status: 401 }],
    ['silence past the time-out', '', { kind: 'failure', reason: 'timeout', message: '' }, { kind: 'failure', reason: 'timeout' }],
    ['a stop before any word', '', { kind: 'failure', reason: 'stopped', message: '' }, { kind: 'answer', ending: 'stopped', answer: { answer: '' } }],
    ['no answer from the provider at all', '', { kind: 'failure', reason: 'unreachable', message: '' }, { kind: 'failure', reason: 'unreachable' }],
  ])('ends %s as it should', async (_, body, answer, expected) => {
    const { outcome, send, fakeHost } = await started();
    if (body !== '') send(body);
    fakeHost.release('http_stream', { value: { ...answer, events: body === '' ? 0 : 1 } });
    expect(await outcome).toMatchObject(expected);
  });

  it('reads a server that answered the whole reply at once', async () => {
    const { outcome, send, fakeHost } = await started({ ...input, setup: openai });
    send(JSON.stringify({ choices: [{ message: { role: 'assistant', content: modelText } }] }));
    fakeHost.release('http_stream', { value: { kind: 'reply', status: 200, head_ms: 1, events: 1 } });
    expect(await outcome).toMatchObject({ kind: 'answer', ending: 'complete', answer: { answer: 'Price **on value**.', followups: ['Why?'] } });
  });
});
