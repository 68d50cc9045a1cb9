// The provider is stood in for by the fake service on loopback, reached
// through the fake host, or by the host's answer alone; the real provider is
// never contacted.

import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { startFakeMemoryService, type EndpointOverride, type FakeMemoryService } from '../../../tests/fixtures/fake-memory-service/server.mjs';
import { installFakeHost, type FakeHost, type FakeOutcome } from '../../tests/fakeHost.mjs';
import { forwardExchange } from '../../tests/forwardExchange.mjs';
import {
  AnthropicApiBase,
  OpenAiApiBase,
  OpenAiModel,
  askProvider,
  chatReplyText,
  messagesReplyText,
  missingKey,
  providerSetupOf,
  providerSystemPrompt,
  readProviderText,
  type ProviderPromptInput,
  type ProviderSetup,
} from './provider';
import type { Answerer } from './readers';

const input: ProviderPromptInput = {
  question: 'How should we price a retainer?',
  setup: { provider: 'anthropic', key: 'sk-ant-test-key' },
  workspaceName: 'Acme Build',
  docCount: 247,
  connectedSourceIds: ['google_drive', 'gmail'],
};

describe('providerSystemPrompt', () => {
  it('writes its lines, joined by line feeds, with none at the end', () => {
    expect(providerSystemPrompt(input).split('\n')).toEqual([
      'You are Quorix, the organizational brain for Acme Build.',
      "The company memory holds 247 documents from the company's connected sources (google_drive, gmail), but it had no answer to this question, and you cannot see any of those documents.",
      'Answer questions about operations, projects, commitments, people, and decisions.',
      '',
      'Rules:',
      '- Answer directly from general knowledge in Markdown, usually 3-5 sentences (a short list or table where it helps); never present a guess as a fact about this company',
      '- Cite no sources',
      "- If you do not know, say so plainly; don't invent names, figures, documents or dates",
      '- After the answer, end with one fenced block tagged quorix-meta holding one line of JSON, and write nothing after it:',
      '```quorix-meta',
      '{"access_level":"Manager","related":["..."],"followups":["..."]}',
      '```',
      '- access_level: one of Employee, Manager, Owner (match question sensitivity)',
      '- 1-2 related context items, 2-3 natural follow-up questions',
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
    // The template the prompt shows is read as a block the model sends.
    expect(readProviderText(`Price on value.\n\n${prompt.split('\n').slice(9, 12).join('\n')}`, { provider: 'anthropic', model: 'm' })).toMatchObject({
      answer: 'Price on value.',
      access_level: 'Manager',
      related: ['...'],
      followups: ['...'],
    });
  });
});

describe('providerSetupOf', () => {
  it.each<[string, Record<string, unknown>, ProviderSetup]>([
    ['no choice at all', { anthropic_key: 'sk-ant', openai_key: 'sk-open' }, { provider: 'anthropic', key: 'sk-ant' }],
    ['empty text', { ai_provider: '', anthropic_key: 'sk-ant' }, { provider: 'anthropic', key: 'sk-ant' }],
    ['a choice the host would not keep', { ai_provider: 'OpenAI', anthropic_key: 'sk-ant', openai_key: 'sk-open' }, { provider: 'anthropic', key: 'sk-ant' }],
    ['OpenAI, with its own key and not the other', { ai_provider: 'openai', anthropic_key: 'sk-ant', openai_key: 'sk-open' }, { provider: 'openai', key: 'sk-open' }],
    ['OpenAI without a key', { ai_provider: 'openai', anthropic_key: 'sk-ant' }, { provider: 'openai', key: '' }],
    [
      'a server of its own, with no key at all',
      { ai_provider: 'local', anthropic_key: 'sk-ant', local_ai_address: 'http://localhost:11434/v1', local_ai_model: 'llama3.1' },
      { provider: 'local', address: 'http://localhost:11434/v1', model: 'llama3.1' },
    ],
    ['fields that are not text', { ai_provider: 'local', local_ai_address: 7, local_ai_model: null }, { provider: 'local', address: '', model: '' }],
  ])('reads %s', (_, settings, setup) => {
    expect(providerSetupOf(settings)).toEqual(setup);
  });

  it.each<[ProviderSetup, string | null]>([
    [{ provider: 'anthropic', key: '' }, 'anthropic'],
    [{ provider: 'openai', key: '' }, 'openai'],
    [{ provider: 'openai', key: 'sk' }, null],
    [{ provider: 'local', address: '', model: '' }, null],
  ])('%o misses the key of %s', (setup, missing) => {
    expect(missingKey(setup)).toBe(missing);
  });
});

describe('reading the reply', () => {
  const answer = { answer: 'Price on value.', sources: [], access_level: 'Employee', related: ['r'], followups: ['f'] };
  const by: Answerer = { provider: 'openai', model: 'm' };
  const read = { origin: 'provider', answeredBy: by, answer: 'Price on value.', sources: [], access_level: 'Employee', related: ['r'], followups: ['f'] };
  const messages = (value: string) => ({ content: [{ type: 'text', text: value }] });
  const chat = (value: unknown) => ({ choices: [{ index: 0, message: { role: 'assistant', content: value }, finish_reason: 'stop' }] });

  it.each([
    ['a Messages reply', messagesReplyText(messages('x'))],
    ['a later Messages text element after one of another type', messagesReplyText({ content: [{ type: 'tool_use', id: 't' }, { type: 'text', text: 'x' }] })],
    ['a Chat Completions reply', chatReplyText(chat('x'))],
    ['the first of two choices', chatReplyText({ choices: [{ message: { content: 'x' } }, { message: { content: 'y' } }] })],
  ])('finds the text of %s', (_, text) => {
    expect(text).toBe('x');
  });

  it.each([
    ['no content', messagesReplyText({ id: 'msg' })],
    ['no text element', messagesReplyText({ content: [{ type: 'tool_use' }] })],
    ["Anthropic's 401 error body", messagesReplyText({ type: 'error', error: { type: 'authentication_error', message: 'invalid x-api-key' } })],
    ['no choices', chatReplyText({ id: 'chatcmpl' })],
    ['an empty list of choices', chatReplyText({ choices: [] })],
    ['a refusal without content', chatReplyText(chat(null))],
    ['content that is not text', chatReplyText(chat([{ type: 'text', text: 'x' }]))],
    ["OpenAI's 401 error body", chatReplyText({ error: { message: 'Incorrect API key provided', code: 'invalid_api_key' } })],
    ['a Messages reply read as Chat Completions', chatReplyText(messages('x'))],
    ['a Chat Completions reply read as Messages', messagesReplyText(chat('x'))],
    ['null', chatReplyText(null)],
  ])('finds no text in %s', (_, text) => {
    expect(text).toBe('');
  });

  const block = '```quorix-meta\n{"access_level":"Employee","related":["r"],"followups":["f"]}\n```';
  it.each([
    ['Markdown with its trailing block', `Price on value.\n\n${block}`],
    ['Markdown with its trailing block and white space around', `\n  Price on value.  \n${block}\n\n`],
    ['a block whose closing fence never came', `Price on value.\n${block.slice(0, -3)}`],
    ['the whole answer as plain JSON, as models once sent it', JSON.stringify(answer)],
    ['the whole answer as JSON in a fence tagged json', '```json\n' + JSON.stringify(answer) + '\n```'],
    ['the whole answer as JSON in an untagged fence, with white space around', '  ```\n' + JSON.stringify(answer) + '\n```  \n'],
  ])('reads %s', (_, text) => {
    expect(readProviderText(text, by)).toEqual(read);
  });

  it.each([
    ['Markdown without a block', 'Here is what I think:\n\n- price on value', 'Here is what I think:\n\n- price on value'],
    ['Markdown ending in a code block of its own', 'Use:\n```js\nprice()\n```', 'Use:\n```js\nprice()\n```'],
    ['a block that is not JSON', 'Price on value.\n```quorix-meta\nnot json\n```', 'Price on value.'],
    ['a block of another tag', 'Price on value.\n```quorix-metadata\n{"followups":["f"]}\n```', 'Price on value.\n```quorix-metadata\n{"followups":["f"]}\n```'],
  ])('reads %s as the answer, without the fields it lacks', (_, text, shown) => {
    expect(readProviderText(text, by)).toEqual({ origin: 'provider', answeredBy: by, answer: shown, sources: [], related: [], followups: [] });
  });

  it.each([
    ['a block alone', block],
    ['an empty text', ''],
    ['a bare number', '42'],
    ['a bare text', '"Price on value."'],
    ['a list', '[]'],
    ['an object without answer text', '{"answer":"","related":[]}'],
  ])('fails on %s', (_, text) => {
    expect(readProviderText(text, by)).toBeNull();
  });

  it('drops any sources and scores the model sent anyway', () => {
    const text = JSON.stringify({ ...answer, sources: [{ title: 'Q3 Plan.xlsx', type: 'doc', age: '2d ago' }], confidence: 94, freshness: 97 });
    expect(readProviderText(text, by)).toEqual(read);
  });

  it('leaves missing fields empty rather than invented', () => {
    expect(readProviderText('{"answer":"I do not know."}', by)).toEqual({
      origin: 'provider',
      answeredBy: by,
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

  const system = providerSystemPrompt(input);
  const chatBody = (model: string) => ({
    model,
    messages: [
      { role: 'system', content: system },
      { role: 'user', content: 'How should we price a retainer?' },
    ],
    max_tokens: 1000,
  });

  /** Each provider as the fake stands in for it; a server of one's own is reached at its own address. */
  interface ProviderCase {
    name: string;
    setup: () => ProviderSetup;
    endpoint: 'providerMessages' | 'providerChatCompletions';
    path: string;
    headerNames: string[];
    headers: Record<string, string>;
    body: unknown;
    answeredBy: Answerer;
    /** A key the fake refuses, for the keyed providers. */
    refusedKey?: () => ProviderSetup;
  }
  const Providers: ProviderCase[] = [
    {
      name: 'Anthropic',
      setup: () => ({ provider: 'anthropic', key: 'sk-ant-test-key' }),
      endpoint: 'providerMessages',
      path: '/v1/messages',
      headerNames: ['Content-Type', 'x-api-key', 'anthropic-version'],
      headers: { 'x-api-key': 'sk-ant-test-key', 'anthropic-version': '2023-06-01' },
      body: { model: 'claude-sonnet-4-6', max_tokens: 1000, system, messages: [{ role: 'user', content: 'How should we price a retainer?' }] },
      answeredBy: { provider: 'anthropic', model: 'claude-sonnet-4-6' },
      refusedKey: () => ({ provider: 'anthropic', key: 'invalid' }),
    },
    {
      name: 'OpenAI',
      setup: () => ({ provider: 'openai', key: 'sk-open-test-key' }),
      endpoint: 'providerChatCompletions',
      path: '/v1/chat/completions',
      headerNames: ['Content-Type', 'Authorization'],
      headers: { authorization: 'Bearer sk-open-test-key' },
      body: chatBody(OpenAiModel),
      answeredBy: { provider: 'openai', model: OpenAiModel },
      refusedKey: () => ({ provider: 'openai', key: 'invalid' }),
    },
    {
      name: "a server of one's own, its address ending in a slash",
      setup: () => ({ provider: 'local', address: `${fake.url}/api/v1/`, model: 'llama3.1:8b' }),
      endpoint: 'providerChatCompletions',
      path: '/api/v1/chat/completions',
      headerNames: ['Content-Type'],
      headers: {},
      body: chatBody('llama3.1:8b'),
      answeredBy: { provider: 'local', model: 'llama3.1:8b' },
    },
  ];

  const ask = (provider: ProviderCase, setup = provider.setup(), timeoutMs?: number) =>
    askProvider({ ...input, setup }, { base: fake.url, ...(timeoutMs === undefined ? {} : { timeoutMs }) });

  describe.each(Providers)('$name', (provider) => {
    it('sends the one request in its set form, and nothing else', async () => {
      const outcome = await ask(provider);
      expect(outcome.kind).toBe('answer');

      expect(fake.control.requests().map((request) => request.endpoint)).toEqual([provider.endpoint]);
      const [received] = fake.control.requests(provider.endpoint);
      expect([received.method, received.path, received.rawQuery]).toEqual(['POST', provider.path, '']);
      const [asked] = host.callsOf('http_exchange') as Array<{ headers: Array<[string, string]> }>;
      expect(asked.headers.map(([name]) => name)).toEqual(provider.headerNames);
      expect(received.headers).toMatchObject({ 'content-type': 'application/json', ...provider.headers });
      expect(received.headers).not.toHaveProperty('cookie');
      // No key leaves for a provider that does not take it.
      if (provider.endpoint === 'providerChatCompletions') expect(received.headers).not.toHaveProperty('x-api-key');
      if (provider.name !== 'OpenAI') expect(received.headers).not.toHaveProperty('authorization');
      const body: unknown = JSON.parse(received.rawBody);
      expect(Object.keys(body as object)).toEqual(Object.keys(provider.body as object));
      expect(body).toEqual(provider.body);
    });

    it('marks the answer as written by the provider, without sources', async () => {
      expect(await ask(provider)).toEqual({
        kind: 'answer',
        answer: {
          origin: 'provider',
          answeredBy: provider.answeredBy,
          answer: "I can't see your company's documents, so this is general guidance only: How should we price a retainer?",
          sources: [],
          access_level: 'Employee',
          related: ['General practice, not drawn from your documents.'],
          followups: ['Can you connect the source that holds this?'],
        },
      });
    });

    // Each reply wrapped as this provider would wrap it.
    const wrapped = (text: string) =>
      provider.endpoint === 'providerMessages' ? { content: [{ type: 'text', text }] } : { choices: [{ message: { role: 'assistant', content: text } }] };

    it.each<[string, EndpointOverride | (() => EndpointOverride), object]>([
      ['a refusal (401 with an error body)', { status: 401, body: { error: { message: 'no' } } }, { reason: 'status', status: 401 }],
      ['an overloaded model', { status: 529, body: { type: 'error', error: { type: 'overloaded_error', message: 'Overloaded' } } }, { reason: 'status', status: 529 }],
      ['an error body that is not JSON', { status: 502, rawBody: '<html>Bad gateway</html>' }, { reason: 'status', status: 502 }],
      ['a 200 whose body is not JSON', { rawBody: '<html>proxy page</html>' }, { reason: 'unreadable' }],
      ['a reply whose text is only white space', () => ({ body: wrapped('  \n') }), { reason: 'unreadable' }],
      ["the other provider's shape", () => ({ body: provider.endpoint === 'providerMessages' ? { choices: [{ message: { content: 'x' } }] } : { content: [{ type: 'text', text: 'x' }] } }), { reason: 'unreadable' }],
      ['a 200 whose body breaks off', { reset: 'mid-reply' }, { reason: 'unreadable' }],
      ['a reset before any reply', { reset: 'before-reply' }, { reason: 'unreachable' }],
      ['silence past the time-out', { delayMs: 'never' }, { reason: 'timeout' }],
    ])('folds %s into a failure that says why', async (_, override, reason) => {
      fake.control.set(provider.endpoint, typeof override === 'function' ? override() : override);
      expect(await ask(provider, provider.setup(), 300)).toEqual({ kind: 'failure', ...reason });
    });
  });

  it.each(Providers.filter((provider) => provider.refusedKey !== undefined))("$name: a key it refuses is a 401, and the reply's words stay unread", async (provider) => {
    expect(await ask(provider, provider.refusedKey!())).toEqual({ kind: 'failure', reason: 'status', status: 401 });
  });

  it("goes to Anthropic's and OpenAI's fixed hosts unless a test says otherwise", async () => {
    host = installFakeHost({ answers: { http_exchange: { value: { kind: 'failure', reason: 'unreachable', message: 'offline' } } } });
    await askProvider(input);
    await askProvider({ ...input, setup: { provider: 'openai', key: 'sk' } });
    expect(host.callsOf('http_exchange').map((args) => args.url)).toEqual([`${AnthropicApiBase}/v1/messages`, `${OpenAiApiBase}/v1/chat/completions`]);
    expect([AnthropicApiBase, OpenAiApiBase]).toEqual(['https://api.anthropic.com', 'https://api.openai.com']);
  });

  it("asks a server of one's own at its address, whatever base a test gives", async () => {
    host = installFakeHost({ answers: { http_exchange: { value: { kind: 'failure', reason: 'unreachable', message: 'offline' } } } });
    await askProvider({ ...input, setup: { provider: 'local', address: 'http://gpu-box.lan:8080/v1//', model: 'm' } }, { base: fake.url });
    await askProvider({ ...input, setup: { provider: 'local', address: 'http://localhost:11434', model: 'm' } });
    expect(host.callsOf('http_exchange').map((args) => args.url)).toEqual(['http://gpu-box.lan:8080/v1/chat/completions', 'http://localhost:11434/chat/completions']);
  });

  it("a server of one's own without an address is not asked at all", async () => {
    expect(await askProvider({ ...input, setup: { provider: 'local', address: '', model: 'm' } })).toEqual({ kind: 'failure', reason: 'unreachable' });
    expect(host.callsOf('http_exchange')).toEqual([]);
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
      for (const provider of Providers) {
        await ask(provider);
        if (provider.refusedKey) await ask(provider, provider.refusedKey());
        fake.control.set(provider.endpoint, { rawBody: 'not json' });
        await ask(provider);
      }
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

    it.each<ProviderSetup>([
      { provider: 'anthropic', key: 'k' },
      { provider: 'openai', key: 'k' },
      { provider: 'local', address: 'http://127.0.0.1:9/v1', model: 'm' },
    ])('gives up on $provider 25 s after the start, not before', async (setup) => {
      // A provider that never answers and honours the abort, as fetch does.
      const silent: typeof fetch = (_, init) =>
        new Promise((_, reject) => init?.signal?.addEventListener('abort', () => reject(init.signal?.reason as DOMException)));
      vi.stubGlobal('fetch', silent);
      let outcome: unknown;
      void askProvider({ ...input, setup }).then((result) => {
        outcome = result;
      });
      await vi.advanceTimersByTimeAsync(24_999);
      expect(outcome).toBeUndefined();
      await vi.advanceTimersByTimeAsync(1);
      expect(outcome).toEqual({ kind: 'failure', reason: 'timeout' });
    });
  });
});
