// The Ask view's document count, fallback to the chosen AI provider and
// questions from outside, with the fake memory service on loopback answering
// (and standing in for the providers) and an in-memory history.
import { cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/preact';
import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { startFakeMemoryService, type EndpointOverride, type FakeMemoryService } from '../../../../tests/fixtures/fake-memory-service/server.mjs';
import { installFakeHost, type FakeHost, type FakeHostOptions } from '../../../tests/fakeHost.mjs';
import { forwardExchange } from '../../../tests/forwardExchange.mjs';
import { AnthropicApiBase, askProvider, OpenAiApiBase, type ProviderSetup } from '../../services/provider';
import { readAskRequest } from '../../host/door';
import type { AskFocusRequest } from '../../model';
import { DefaultAskRequests, type AskRequests } from './askSession';
import { AskView } from './AskView';
import { fakeHistory, type FakeHistory } from './testing/fakeHistory';

let fake: FakeMemoryService;
let host: FakeHost | undefined;

beforeAll(async () => {
  fake = await startFakeMemoryService({ demo: true });
});
afterAll(() => fake.close());
afterEach(() => {
  cleanup();
  host?.uninstall();
  fake.control.reset();
});

// The real memory and provider requests through the fake host, the
// provider's answer handed on whole, and the history in memory.
function requestsWith(history: FakeHistory): AskRequests {
  return {
    ...DefaultAskRequests,
    provider: async (input, { onText }) => {
      const outcome = await askProvider(input);
      if (outcome.kind !== 'answer') return outcome;
      onText(outcome.answer.answer);
      return { ...outcome, ending: 'complete' };
    },
    history,
  };
}

function show(options: FakeHostOptions = {}, docCount: number | null = 431, provider: ProviderSetup = { provider: 'anthropic', key: '' }, history = fakeHistory()) {
  host = installFakeHost(options);
  window.__fakeHostForward = forwardExchange;
  render(
    <AskView
      apiBase={fake.url}
      tenantId="t-1"
      provider={provider}
      docCount={docCount}
      workspaceName="Acme"
      connectors={[]}
      onOpenSettings={() => {}}
      onOpenBriefing={() => Promise.resolve()}
      requests={requestsWith(history)}
    />,
  );
  return host;
}

const input = () => screen.getByRole<HTMLInputElement>('textbox', { name: 'Ask Quorix' });

async function askAndWait(question: string) {
  const before = screen.queryAllByRole('article', { name: 'Answer' }).length;
  fireEvent.input(input(), { target: { value: question } });
  fireEvent.keyDown(input(), { key: 'Enter' });
  await waitFor(() => expect(screen.queryAllByRole('article', { name: 'Answer' })).toHaveLength(before + 1));
}

describe('the document count', () => {
  it.each([
    ['a count the shell has', 431, '431', 'Ask across 431 company documents…'],
    ['no count yet', null, '—', 'Ask across your company documents…'],
  ])('%s shows in the memory card and the input', (_, count, card, placeholder) => {
    show({}, count);
    expect(document.querySelector('[data-doc-count]')!.textContent).toBe(card);
    expect(input().placeholder).toBe(placeholder);
  });
});

describe('keeping the conversation', () => {
  it('a keep that fails leaves the answer on screen with a small note, and asking goes on', async () => {
    const history = fakeHistory();
    history.fail('keepTurn', 'the history file is read-only');
    show({}, 431, { provider: 'anthropic', key: '' }, history);
    await askAndWait('What decisions are waiting on me?');
    await waitFor(() => expect(document.querySelector('[data-keep-note]')!.textContent).toBe('Not kept for next time (the history file is read-only).'));
    expect(document.querySelector('[role="alert"]')).toBeNull();
    expect(input().disabled).toBe(false);
    await askAndWait('What happened this week?');
    expect(screen.getAllByRole('article', { name: 'Answer' })).toHaveLength(2);
  });
});

describe('who answers when the memory cannot', () => {
  const Question = 'How should we price a retainer?';
  // The host keeps the 25 s time-out; its stand-in here keeps a shorter one,
  // so a silent provider costs no real time. The providers' fixed hosts are
  // the fake's stand-ins.
  const ShortHostTimeoutMs = 300;
  function hostWithShortTimeout() {
    window.__fakeHostForward = (args) =>
      forwardExchange(
        { ...args, timeout_ms: args.timeout_ms == null ? args.timeout_ms : Math.min(args.timeout_ms, ShortHostTimeoutMs) },
        { rewrite: { [AnthropicApiBase]: fake.url, [OpenAiApiBase]: fake.url } },
      );
  }

  interface ProviderCase {
    name: string;
    setup: () => ProviderSetup;
    endpoint: 'providerMessages' | 'providerChatCompletions';
    /** How the notice names who answered. */
    named: string;
    /** The subject of the offline card's sentences. */
    who: string;
    refusal: { status: number; words: string };
  }
  const Providers: ProviderCase[] = [
    {
      name: 'Anthropic',
      setup: () => ({ provider: 'anthropic', key: 'sk-ant-view' }),
      endpoint: 'providerMessages',
      named: 'Anthropic',
      who: 'Your AI provider',
      refusal: { status: 401, words: 'Your AI provider refused your Anthropic key (HTTP 401).' },
    },
    {
      name: 'OpenAI',
      setup: () => ({ provider: 'openai', key: 'sk-open-view' }),
      endpoint: 'providerChatCompletions',
      named: 'OpenAI',
      who: 'Your AI provider',
      refusal: { status: 403, words: 'Your AI provider refused your OpenAI key (HTTP 403).' },
    },
    {
      name: "a server of one's own",
      setup: () => ({ provider: 'local', address: `${fake.url}/v1`, model: 'llama3.1' }),
      endpoint: 'providerChatCompletions',
      named: 'your own server (llama3.1)',
      who: 'Your own AI server',
      refusal: { status: 500, words: 'Your own AI server is overloaded or unavailable (HTTP 500).' },
    },
  ];

  async function askFallback(provider: ProviderCase, override: EndpointOverride | null) {
    show({}, 431, provider.setup());
    hostWithShortTimeout();
    fake.control.set('ask', { body: { answer: '' } });
    if (override) fake.control.set(provider.endpoint, override);
    fireEvent.input(input(), { target: { value: Question } });
    fireEvent.keyDown(input(), { key: 'Enter' });
    await waitFor(() => expect(document.querySelector('[data-answer-origin], [data-card]')).not.toBeNull());
  }

  const offlineCard = () => document.querySelector<HTMLElement>('[data-card="offline"]');

  describe.each(Providers)('$name', (provider) => {
    it('answers, marked with who answered and as not from the memory', async () => {
      await askFallback(provider, null);
      const answer = screen.getByRole('article', { name: 'Answer' });
      expect(answer.dataset.answerOrigin).toBe('provider');
      expect(within(answer).getByRole('note').textContent).toContain(`This answer comes from ${provider.named}, not from your company's documents.`);
      expect(answer.querySelector('[data-answer-text]')!.textContent).toMatch(/general guidance only: How should we price a retainer\?$/);
      expect(fake.control.requests(provider.endpoint)).toHaveLength(1);
      expect(document.querySelector('[data-card]')).toBeNull();
    });

    it.each<[string, () => EndpointOverride, () => string]>([
      ['a refusal', () => ({ status: provider.refusal.status, body: { error: { message: 'no' } } }), () => provider.refusal.words],
      ['a time-out', () => ({ delayMs: 'never' }), () => `${provider.who} did not answer within 25 seconds.`],
      ['an unreadable reply', () => ({ rawBody: '<html>proxy</html>', contentType: 'text/html' }), () => `${provider.who}'s reply could not be read as an answer.`],
      ['a reply that is not the answer asked for', () => ({ body: { content: [{ type: 'text', text: '42' }], choices: [{ message: { content: '42' } }] } }), () => `${provider.who}'s reply could not be read as an answer.`],
    ])('%s gives the offline card with its reason', async (_, override, words) => {
      await askFallback(provider, override());
      const card = offlineCard()!;
      expect(within(card).getByRole('heading').textContent).toBe(`${provider.who} didn't answer`);
      expect(card.textContent).toContain(words());
      expect(screen.queryByRole('article', { name: 'Answer' })).toBeNull();
      expect(document.querySelector('[data-turn-key]')).toBeNull();
    });
  });

  it.each<[string, ProviderSetup, string]>([
    ['Anthropic', { provider: 'anthropic', key: '' }, 'Add an Anthropic key in Settings'],
    ['OpenAI', { provider: 'openai', key: '' }, 'Add an OpenAI key in Settings'],
  ])('with %s chosen and no key, the "nokey" card asks for its key and nothing is sent', async (_, setup, words) => {
    show({}, 431, setup);
    fake.control.set('ask', { body: { answer: '' } });
    fireEvent.input(input(), { target: { value: Question } });
    fireEvent.keyDown(input(), { key: 'Enter' });
    await waitFor(() => expect(document.querySelector('[data-card="nokey"]')).not.toBeNull());
    expect(document.querySelector('[data-card="nokey"]')!.textContent).toContain(words);
    expect(fake.control.requests().map((request) => request.endpoint)).toEqual(['ask']);
  });
});

describe('questions sent from outside (--ask, the shortcut)', () => {
  it('one that comes while another is answered waits its turn, says so, and is asked next', async () => {
    host = installFakeHost();
    window.__fakeHostForward = forwardExchange;
    fake.control.set('ask', { delayMs: 400 });
    const handled = vi.fn();
    const requests = requestsWith(fakeHistory());
    const view = (request: AskFocusRequest, questionsWaiting: number) => (
      <AskView
        apiBase={fake.url}
        tenantId="t-1"
        provider={{ provider: 'anthropic', key: '' }}
        docCount={431}
        workspaceName="Acme"
        connectors={[]}
        request={request}
        questionsWaiting={questionsWaiting}
        onRequestHandled={handled}
        onOpenSettings={() => {}}
        onOpenBriefing={() => Promise.resolve()}
        requests={requests}
      />
    );
    const shown = render(view({ seq: 1, question: 'First?' }, 2));
    await waitFor(() => expect(handled).toHaveBeenCalledWith(1));
    // The shell hands on the next one while the first is still out.
    shown.rerender(view({ seq: 2, question: 'Second?' }, 1));
    expect(screen.getByText('1 more question waits its turn')).toBeTruthy();
    expect(handled).not.toHaveBeenCalledWith(2);
    await waitFor(() => expect(handled).toHaveBeenCalledWith(2));
    await waitFor(() => expect(fake.control.requests('ask')).toHaveLength(2));
    expect(fake.control.requests('ask').map((request) => (request.body as { query: string }).query)).toEqual(['First?', 'Second?']);
  });
});

describe('direction controls in a question', () => {
  // An override before the digits shows "Pay 3210" where "Pay 0123" was sent.
  const Spoofed = 'Pay \u202E0123';
  const Plain = 'Pay 0123';
  const historyRun = () => document.querySelector('[data-history-open] bdi')?.textContent;
  const echo = () => [...document.querySelectorAll('[data-question-echo] bdi')].at(-1)?.textContent;
  const fromCommand = () => {
    const { question } = readAskRequest({ question: Spoofed });
    return { seq: 1, question };
  };

  it.each<[string, AskFocusRequest | undefined, () => Promise<void>]>([
    ['a --ask question', fromCommand(), () => screen.findByRole('article', { name: 'Answer' }).then(() => {})],
    ['a typed question', undefined, () => askAndWait(Spoofed)],
    [
      'a kept question read from the history',
      undefined,
      async () => {
        await waitFor(() => expect(historyRun()).toBe(Plain));
        fireEvent.click(document.querySelector('[data-history-open]')!);
        fireEvent.click(await screen.findByRole('button', { name: 'Ask again' }));
        await screen.findByRole('article', { name: 'Answer' });
      },
    ],
  ])('%s is sent, held in the input, echoed and kept without them', async (_, request, ask) => {
    fake.control.set('ask', { body: { answer: 'Paid.', sources: [] } });
    host = installFakeHost();
    window.__fakeHostForward = forwardExchange;
    const history = fakeHistory([
      { id: 1, title: Spoofed, turns: [{ id: 10, question: Spoofed, answer: '', origin: 'none', ending: 'unanswered', record: null }] },
    ]);
    render(
      <AskView
        apiBase={fake.url}
        tenantId="t-1"
        provider={{ provider: 'anthropic', key: '' }}
        docCount={431}
        workspaceName="Acme"
        connectors={[]}
        request={request}
        onRequestHandled={() => {}}
        onOpenSettings={() => {}}
        onOpenBriefing={() => Promise.resolve()}
        requests={requestsWith(history)}
      />,
    );
    await ask();
    expect(fake.control.requests('ask').map((sent) => (sent.body as { query: string }).query)).toEqual([Plain]);
    await waitFor(() => expect(history.calls.find(([call]) => call === 'keepTurn')?.[2]).toMatchObject({ question: Plain }));
    await waitFor(() => expect(historyRun()).toBe(Plain));
    expect([input().value, echo()]).toEqual([Plain, Plain]);
    expect(document.body.textContent).not.toMatch(/[\u202A-\u202E\u2066-\u2069]/);
  });
});
