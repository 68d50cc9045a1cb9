// The provider is stood in for by the fake service on loopback, reached
// through the fake host, or by the host's answer alone; the real provider is
// never contacted.

import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { startFakeMemoryService, type FakeMemoryService } from '../../../tests/fixtures/fake-memory-service/server.mjs';
import { installFakeHost, type FakeHost, type FakeOutcome } from '../../tests/fakeHost.mjs';
import { forwardExchange } from '../../tests/forwardExchange.mjs';
import { ProviderApiBase, askProvider, providerSystemPrompt, readProviderReply, type ProviderPromptInput } from './provider';

const input: ProviderPromptInput = {
  question: 'How should we price a retainer?',
  key: 'sk-ant-test-key',
  workspaceName: 'Acme Build',
  docCount: 247,
  connectedSourceIds: ['google_drive', 'gmail'],
};

describe('providerSystemPrompt', () => {
  it('writes the twelve lines, joined by line feeds, with none at the end', () => {
    expect(providerSystemPrompt(input).split('\n')).toEqual([
      'You are Quorix, the organizational brain for Acme Build.',
      "The company memory holds 247 documents from the company's connected sources (google_drive, gmail), but it had no answer to this question, and you cannot see any of those documents.",
      'Answer questions about operations, projects, commitments, people, and decisions.',
      '',
      'Rules:',
      '- Answer directly in 3-5 sentences from general knowledge; never present a guess as a fact about this company',
      '- Cite no sources: the sources list stays empty',
      "- If you do not know, say so plainly; don't invent names, figures, documents or dates",
      '- access_level: one of Employee, Manager, Owner (match question sensitivity)',
      '- 1-2 related context items, 2-3 natural follow-up questions',
      '- Respond with ONLY valid JSON, no markdown fences:',
      '{"answer":"...","sources":[],"access_level":"Manager","related":["..."],"followups":["..."]}',
    ]);
  });

  it.each([
    ['an empty workspace name', { workspaceName: '' }, 0, 'You are Quorix, the organizational brain for a company.'],
    ['no sources', { connectedSourceIds: [] }, 1, "The company memory holds 247 documents from the company's connected sources, but"],
    ['a count of 1234, without grouping', { docCount: 1234 }, 1, 'The company memory holds 1234 documents'],
    ['an unknown count, without a number', { docCount: null }, 1, "The company memory holds documents from the company's connected sources"],
  ])('with %s', (_, change, line, start) => {
    expect(providerSystemPrompt({ ...input, ...change }).split('\n')[line].startsWith(start)).toBe(true);
  });

  it('asks for no scores and no citations', () => {
    const prompt = providerSystemPrompt(input);
    expect(prompt).not.toMatch(/confidence|freshness|realistic/i);
    expect(JSON.parse(prompt.split('\n')[11])).toEqual({ answer: '...', sources: [], access_level: 'Manager', related: ['...'], followups: ['...'] });
  });
});

describe('readProviderReply', () => {
  const answer = { answer: 'Price on value.', sources: [], access_level: 'Employee', related: ['r'], followups: ['f'] };
  const text = (value: string) => ({ content: [{ type: 'text', text: value }] });
  const read = { origin: 'provider', answer: 'Price on value.', sources: [], access_level: 'Employee', related: ['r'], followups: ['f'] };

  it.each([
    ['plain JSON', text(JSON.stringify(answer))],
    ['JSON in a fence tagged json', text('```json\n' + JSON.stringify(answer) + '\n```')],
    ['JSON in an untagged fence, with white space around', text('  ```\n' + JSON.stringify(answer) + '\n```  \n')],
    ['a later text element after one of another type', { content: [{ type: 'tool_use', id: 't' }, { type: 'text', text: JSON.stringify(answer) }] }],
  ])('reads %s', (_, body) => {
    expect(readProviderReply(body)).toEqual(read);
  });

  it.each([
    ['a fence tagged JSON in capitals', text('```JSON\n' + JSON.stringify(answer) + '\n```')],
    ['text that is not JSON', text('Here is what I think: price on value.')],
    ['an empty text', text('')],
    ['no text element', { content: [{ type: 'tool_use' }] }],
    ['no content', { id: 'msg' }],
    ["the provider's 401 error body", { type: 'error', error: { type: 'authentication_error', message: 'invalid x-api-key' } }],
    ['a bare number', text('42')],
    ['a bare text', text('"Price on value."')],
    ['a list', text('[]')],
    ['an object without answer text', text('{"answer":"","related":[]}')],
  ])('fails on %s', (_, body) => {
    expect(readProviderReply(body)).toBeNull();
  });

  it('drops any sources and scores the model sent anyway', () => {
    const reply = text(JSON.stringify({ ...answer, sources: [{ title: 'Q3 Plan.xlsx', type: 'doc', age: '2d ago' }], confidence: 94, freshness: 97 }));
    expect(readProviderReply(reply)).toEqual(read);
  });

  it('leaves missing fields empty rather than invented', () => {
    expect(readProviderReply(text('{"answer":"I do not know."}'))).toEqual({
      origin: 'provider',
      answer: 'I do not know.',
      sources: [],
      related: [],
      followups: [],
    });
  });
});

describe('askProvider', () => {
  let fake: FakeMemoryService;
  let host: FakeHost;
  beforeAll(async () => {
    fake = await startFakeMemoryService();
  });
  afterAll(() => fake.close());
  beforeEach(() => {
    fake.control.reset();
    host = installFakeHost();
    window.__fakeHostForward = forwardExchange;
  });
  afterEach(() => host.uninstall());

  it('sends the request in its set form', async () => {
    const outcome = await askProvider(input, { base: fake.url });
    expect(outcome.kind).toBe('answer');

    const [received] = fake.control.requests('providerMessages');
    expect(received.method).toBe('POST');
    expect(received.path).toBe('/v1/messages');
    const [asked] = host.callsOf('http_exchange') as Array<{ headers: Array<[string, string]> }>;
    expect(asked.headers.map(([name]) => name)).toEqual(['Content-Type', 'x-api-key', 'anthropic-version', 'anthropic-dangerous-direct-browser-access']);
    expect(received.headers).toMatchObject({
      'content-type': 'application/json',
      'x-api-key': 'sk-ant-test-key',
      'anthropic-version': '2023-06-01',
      'anthropic-dangerous-direct-browser-access': 'true',
    });
    expect(received.headers).not.toHaveProperty('cookie');
    const body: unknown = JSON.parse(received.rawBody);
    expect(Object.keys(body as object)).toEqual(['model', 'max_tokens', 'system', 'messages']);
    expect(body).toEqual({
      model: 'claude-sonnet-4-6',
      max_tokens: 1000,
      system: providerSystemPrompt(input),
      messages: [{ role: 'user', content: 'How should we price a retainer?' }],
    });
  });

  it("goes to the provider's fixed host unless a test says otherwise", async () => {
    host = installFakeHost({ answers: { http_exchange: { value: { kind: 'failure', reason: 'unreachable', message: 'offline' } } } });
    await askProvider(input);
    expect(host.callsOf('http_exchange').map((args) => args.url)).toEqual([`${ProviderApiBase}/v1/messages`]);
    expect(ProviderApiBase).toMatch(/^https:\/\//);
  });

  it('marks the answer as the provider\'s, without sources', async () => {
    const outcome = await askProvider(input, { base: fake.url });
    expect(outcome).toMatchObject({ kind: 'answer', answer: { origin: 'provider', sources: [] } });
  });

  it.each([
    ['an invalid key (401 with an error body)', { ...input, key: 'invalid' }, undefined, { reason: 'status', status: 401 }],
    ['an overloaded model', input, { status: 529, body: { type: 'error', error: { type: 'overloaded_error', message: 'Overloaded' } } }, { reason: 'status', status: 529 }],
    ['a body that is not JSON', input, { status: 502, rawBody: '<html>Bad gateway</html>' }, { reason: 'status', status: 502 }],
    ['a 200 whose body is not JSON', input, { rawBody: '<html>proxy page</html>' }, { reason: 'unreadable' }],
    ['a reply whose text is not JSON', input, { body: { content: [{ type: 'text', text: 'Sorry, I cannot help.' }] } }, { reason: 'unreadable' }],
    ['a 200 whose body breaks off', input, { reset: 'mid-reply' as const }, { reason: 'unreadable' }],
    ['a reset before any reply', input, { reset: 'before-reply' as const }, { reason: 'unreachable' }],
  ])('folds %s into a failure that says why', async (_, request, override, reason) => {
    if (override) fake.control.set('providerMessages', override);
    expect(await askProvider(request, { base: fake.url })).toEqual({ kind: 'failure', ...reason });
  });

  it('fails when the host cannot be reached', async () => {
    const closed = await startFakeMemoryService();
    await closed.close();
    expect(await askProvider(input, { base: closed.url })).toEqual({ kind: 'failure', reason: 'unreachable' });
  });

  // Whatever the host says, the Ask view gets one of four reasons; a reply
  // that came but could not be read means the provider was reached.
  const hostFailure = (reason: string): FakeOutcome => ({ value: { kind: 'failure', reason, message: `words for ${reason}` } });
  const answerText = JSON.stringify({ answer: 'Price on value.' });
  it.each<[string, FakeOutcome | null, object]>([
    ['a 2xx reply with an answer', { value: { kind: 'reply', status: 200, head_ms: 5, body: { content: [{ type: 'text', text: answerText }] } } }, { kind: 'answer' }],
    ['a 2xx reply without one', { value: { kind: 'reply', status: 201, head_ms: 5, body: { content: [] } } }, { kind: 'failure', reason: 'unreadable' }],
    ['a 2xx reply with a null body', { value: { kind: 'reply', status: 200, head_ms: 5, body: null } }, { kind: 'failure', reason: 'unreadable' }],
    ['a 429 reply', { value: { kind: 'reply', status: 429, head_ms: 5, body: null } }, { kind: 'failure', reason: 'status', status: 429 }],
    ['a 199 reply, outside 2xx', { value: { kind: 'reply', status: 199, head_ms: 5, body: null } }, { kind: 'failure', reason: 'status', status: 199 }],
    ['timeout', hostFailure('timeout'), { kind: 'failure', reason: 'timeout' }],
    ['broken-off', hostFailure('broken-off'), { kind: 'failure', reason: 'unreadable' }],
    ['not-json', hostFailure('not-json'), { kind: 'failure', reason: 'unreadable' }],
    ['too-large', hostFailure('too-large'), { kind: 'failure', reason: 'unreadable' }],
    ['unreachable', hostFailure('unreachable'), { kind: 'failure', reason: 'unreachable' }],
    ['refused', hostFailure('refused'), { kind: 'failure', reason: 'unreachable' }],
    ['certificate', hostFailure('certificate'), { kind: 'failure', reason: 'unreachable' }],
    ['closing', hostFailure('closing'), { kind: 'failure', reason: 'unreachable' }],
    ['a call the reach rule refused', { error: 'http_exchange: https://api.anthropic.com is not allowed' }, { kind: 'failure', reason: 'unreachable' }],
    ['no host at all', null, { kind: 'failure', reason: 'unreachable' }],
  ])('the host answering %s gives %o', async (_, outcome, expected) => {
    host.uninstall();
    if (outcome) installFakeHost({ answers: { http_exchange: outcome } });
    const result = await askProvider(input);
    if ('reason' in expected) expect(result).toEqual(expected);
    else expect(result).toMatchObject({ kind: 'answer', answer: { answer: 'Price on value.' } });
  });

  it('logs nothing of the key or the reply', async () => {
    const spies = (['log', 'info', 'warn', 'error', 'debug'] as const).map((name) => vi.spyOn(console, name).mockImplementation(() => {}));
    try {
      await askProvider(input, { base: fake.url });
      await askProvider({ ...input, key: 'invalid' }, { base: fake.url });
      fake.control.set('providerMessages', { rawBody: 'not json' });
      await askProvider(input, { base: fake.url });
      for (const spy of spies) expect(spy).not.toHaveBeenCalled();
    } finally {
      vi.restoreAllMocks();
    }
  });

  describe('time-out', () => {
    beforeEach(() => {
      vi.useFakeTimers();
    });
    afterEach(() => {
      vi.useRealTimers();
      vi.unstubAllGlobals();
    });

    it('gives up 25 s after the start, not before', async () => {
      // A provider that never answers and honours the abort, as fetch does.
      const silent: typeof fetch = (_, init) =>
        new Promise((_, reject) => init?.signal?.addEventListener('abort', () => reject(init.signal?.reason as DOMException)));
      vi.stubGlobal('fetch', silent);
      let outcome: unknown;
      void askProvider(input).then((result) => {
        outcome = result;
      });
      await vi.advanceTimersByTimeAsync(24_999);
      expect(outcome).toBeUndefined();
      await vi.advanceTimersByTimeAsync(1);
      expect(outcome).toEqual({ kind: 'failure', reason: 'timeout' });
    });
  });
});
