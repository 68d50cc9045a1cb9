// ask() against the fake memory service on loopback, reached through the
// fake host, with the providers played by the fake's stand-ins for
// /v1/messages and …/chat/completions.

import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { startFakeMemoryService, type EndpointOverride, type FakeMemoryService } from '../../../../tests/fixtures/fake-memory-service/server.mjs';
import { installFakeHost, type FakeHost } from '../../../tests/fakeHost.mjs';
import { forwardExchange } from '../../../tests/forwardExchange.mjs';
import { askMemory, askProvider, DefaultTenantId, type Answerer, type ProviderPromptInput, type ProviderSetup } from '../../api';
import { createAskSession, DefaultAskRequests, keptFromRecent, MaxRecent, recentFromKept, type AskInputs, type AskState } from './askSession';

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

const Key = 'sk-ant-session-test';
const WithKey: ProviderSetup = { provider: 'anthropic', key: Key };
const NoKey: ProviderSetup = { provider: 'anthropic', key: '' };
const Anthropic: Answerer = { provider: 'anthropic', model: 'claude-sonnet-4-6' };

function session(fields: Partial<AskInputs> = {}) {
  const inputs: AskInputs = {
    apiBase: fake.url,
    tenantId: DefaultTenantId,
    provider: NoKey,
    docCount: 1234,
    workspaceName: 'Acme Build',
    connectors: ['google_drive'],
    ...fields,
  };
  const changes: AskState[] = [];
  const providerInputs: ProviderPromptInput[] = [];
  let clock = 1_000;
  const asking = createAskSession(
    () => inputs,
    (state) => changes.push(state),
    {
      // The recent list is kept through the fake host's preferences.
      ...DefaultAskRequests,
      // The service's time-out is 20 s; a silent service is given up on sooner here.
      memory: (target, question) => askMemory(target, question, { timeoutMs: 1_500 }),
      provider: (input) => {
        providerInputs.push(input);
        return askProvider(input, { base: fake.url });
      },
      now: () => (clock += 1),
    },
  );
  return { asking, changes, providerInputs, inputs };
}

const answerBody = (answer: string) => ({ body: { answer, confidence: 0.9 } });
const refusedKey: EndpointOverride = { status: 401, body: { type: 'error', error: { type: 'authentication_error' } } };

describe('ask(text) follows the sequence', () => {
  it.each<[string, EndpointOverride, ProviderSetup, EndpointOverride | null, Partial<Record<keyof AskState, unknown>>]>([
    ['a service answer is shown; the provider is not asked', answerBody('From memory.'), WithKey, null, { error: null, offline: null }],
    ['no answer and no key: "nokey"', answerBody(''), NoKey, null, { error: 'nokey', keyNeeded: 'anthropic', answer: null }],
    ['a failed service and no key: "nokey"', { status: 500 }, NoKey, null, { error: 'nokey', keyNeeded: 'anthropic', answer: null }],
    ['a silent service and no key: "nokey" after its time-out', { delayMs: 'never' }, NoKey, null, { error: 'nokey', keyNeeded: 'anthropic', answer: null }],
    [
      'OpenAI chosen without its key: "nokey" asks for that key, whatever Anthropic key there is',
      answerBody(''),
      { provider: 'openai', key: '' },
      null,
      { error: 'nokey', keyNeeded: 'openai', answer: null },
    ],
    ['no answer with a key: the provider answers', answerBody(''), WithKey, null, { error: null, keyNeeded: null, answer: { origin: 'provider', answeredBy: Anthropic } }],
    ['a failed service with a key: the provider answers', { reset: 'before-reply' }, WithKey, null, { error: null }],
    [
      "a server of one's own needs no key and answers",
      answerBody(''),
      { provider: 'local', address: 'FAKE/v1', model: 'llama3.1' },
      null,
      { error: null, keyNeeded: null, answer: { origin: 'provider', answeredBy: { provider: 'local', model: 'llama3.1' } } },
    ],
    [
      'a failed service and a failed provider: "offline", naming the service',
      { status: 503 },
      WithKey,
      { status: 529 },
      { error: 'offline', answer: null, offline: { service: 'failed', provider: { reason: 'status', status: 529 }, asked: Anthropic } },
    ],
    [
      'no answer and a refused key: "offline", naming the provider',
      answerBody(''),
      WithKey,
      refusedKey,
      { error: 'offline', answer: null, offline: { service: 'no-answer', provider: { reason: 'status', status: 401 }, asked: Anthropic } },
    ],
    [
      'no answer and a refused OpenAI key: "offline", naming OpenAI',
      answerBody(''),
      { provider: 'openai', key: 'invalid' },
      null,
      { error: 'offline', answer: null, offline: { service: 'no-answer', provider: { reason: 'status', status: 401 }, asked: { provider: 'openai', model: 'gpt-4.1' } } },
    ],
  ])('%s', async (_, service, given, provider, expected) => {
    fake.control.set('ask', service);
    if (provider) fake.control.set('providerMessages', provider);
    // A server of one's own is the fake, at its own address.
    const setup = given.provider === 'local' ? { ...given, address: given.address.replace('FAKE', fake.url) } : given;
    const { asking, providerInputs } = session({ provider: setup });
    await asking.ask('  What happened this week?  ');

    const state = asking.state();
    expect(state).toMatchObject({ busy: false, lastQuestion: 'What happened this week?', input: 'What happened this week?', ...expected });
    expect(fake.control.requests('ask').map((request) => request.body)).toEqual([
      { tenant_id: DefaultTenantId, query: 'What happened this week?', synthesize: true },
    ]);
    const providerAsked = (setup.provider === 'local' || setup.key !== '') && !(service.body && (service.body as { answer: string }).answer);
    expect(providerInputs).toEqual(
      providerAsked ? [{ question: 'What happened this week?', setup, workspaceName: 'Acme Build', docCount: 1234, connectedSourceIds: ['google_drive'] }] : [],
    );
    if (expected.error === 'nokey') expect(fake.control.requests().filter((request) => request.endpoint !== 'ask')).toEqual([]);
    // Only answered questions enter the recent list.
    expect(state.recent.map((entry) => entry.q)).toEqual(state.answer ? ['What happened this week?'] : []);
    if (state.answer) expect(state.answer.origin).toBe(providerAsked ? 'provider' : 'memory');
  });

  it('is busy while the request runs, clears the last answer, and ignores every other ask meanwhile', async () => {
    const { asking, changes } = session();
    fake.control.set('ask', answerBody('First.'));
    await asking.ask('First?');
    fake.control.set('ask', { ...answerBody('Second.'), delayMs: 150 });
    const running = asking.ask('Second?');
    expect(asking.state()).toMatchObject({ busy: true, answer: null, error: null, input: 'Second?' });
    await asking.ask('Third?');
    await asking.ask();
    await running;
    expect(fake.control.requests('ask').map((request) => (request.body as { query: string }).query)).toEqual(['First?', 'Second?']);
    expect(asking.state().answer?.answer).toBe('Second.');
    expect(changes.filter((state) => state.busy)).toHaveLength(2);
  });

  it('asks the input text when given none, and nothing for white space', async () => {
    const { asking } = session();
    fake.control.set('ask', answerBody('Yes.'));
    asking.setInput('   ');
    await asking.ask();
    await asking.ask('  ');
    expect(fake.control.requests('ask')).toEqual([]);
    asking.setInput(' Typed question ');
    await asking.ask();
    expect(asking.state().lastQuestion).toBe('Typed question');
  });

  it('keeps six recent questions, newest first, repeats included', async () => {
    const { asking } = session();
    fake.control.set('ask', answerBody('Yes.'));
    for (const question of ['q1', 'q2', 'q3', 'q3', 'q5', 'q6', 'q7']) await asking.ask(question);
    expect(asking.state().recent.map((entry) => entry.q)).toEqual(['q7', 'q6', 'q5', 'q3', 'q3', 'q2']);
    expect(asking.state().recent.map((entry) => entry.ts)).toEqual([1007, 1006, 1005, 1004, 1003, 1002]);
  });

  it('"Try again" runs the whole sequence again for the last question, service first', async () => {
    const { asking } = session({ provider: WithKey });
    fake.control.set('ask', { status: 500 });
    fake.control.set('providerMessages', { status: 529 });
    await asking.ask('What are our biggest risks right now?');
    expect(asking.state().error).toBe('offline');

    fake.control.clear('providerMessages');
    fake.control.set('ask', answerBody('Rebar lead times.'));
    await asking.ask(asking.state().lastQuestion);
    expect(asking.state()).toMatchObject({ error: null, offline: null, answer: { origin: 'memory', answer: 'Rebar lead times.' } });
    expect(fake.control.requests('ask')).toHaveLength(2);
    expect(fake.control.requests('providerMessages')).toHaveLength(1);
  });

  it.each<[string, 'ask' | 'providerMessages', Record<string, EndpointOverride>]>([
    ['the service', 'ask', { ask: { ...answerBody('Too late.'), delayMs: 150 } }],
    ['the provider', 'providerMessages', { ask: answerBody(''), providerMessages: { delayMs: 150 } }],
  ])('drops a late result from %s once the view is left', async (_, slow, overrides) => {
    for (const [endpoint, override] of Object.entries(overrides)) fake.control.set(endpoint as 'ask', override);
    const { asking, changes } = session({ provider: WithKey });
    const running = asking.ask('Anyone there?');
    await fake.control.waitForRequests(slow, 1);
    const seen = changes.length;
    asking.close();
    await running;
    expect(changes).toHaveLength(seen);
    await asking.ask('After leaving?');
    expect(fake.control.requests('ask')).toHaveLength(1);
  });
});

describe('the recent questions kept on this device', () => {
  const kept = (...questions: string[]) => questions.map((question, index) => ({ question, asked_at: 500 - index }));
  const shown = (asking: { state: () => AskState }) => asking.state().recent.map((entry) => entry.q);
  const keptNow = () => (host.preferences().recent_questions as Array<{ question: string }>).map((entry) => entry.question);

  function withHost(options: Parameters<typeof installFakeHost>[0]) {
    host.uninstall();
    host = installFakeHost(options);
  }

  beforeEach(() => fake.control.set('ask', answerBody('Yes.')));

  it('are restored under the questions answered since, and kept after each answer, newest first', async () => {
    withHost({ preferences: { recent_questions: kept('Old one?', 'Older one?') } });
    const { asking } = session();
    await asking.restoreRecent();
    expect(asking.state().recent).toEqual([{ q: 'Old one?', ts: 500 }, { q: 'Older one?', ts: 499 }]);
    await asking.ask('New one?');
    expect(shown(asking)).toEqual(['New one?', 'Old one?', 'Older one?']);
    await vi.waitFor(() => expect(host.preferences().recent_questions).toEqual([{ question: 'New one?', asked_at: 1001 }, ...kept('Old one?', 'Older one?')]));
    // A question without an answer is not kept.
    fake.control.set('ask', answerBody(''));
    await asking.ask('Unanswered?');
    expect(host.callsOf('save_preferences')).toHaveLength(1);
  });

  it('an answer that lands before the kept list is read neither hides nor saves over it', async () => {
    withHost({ preferences: { recent_questions: kept('Old one?') }, held: ['load_preferences'] });
    const { asking } = session();
    const restored = asking.restoreRecent();
    await asking.ask('New one?');
    expect(shown(asking)).toEqual(['New one?']);
    expect(host.callsOf('save_preferences')).toEqual([]);
    host.release('load_preferences');
    await restored;
    expect(shown(asking)).toEqual(['New one?', 'Old one?']);
    await vi.waitFor(() => expect(keptNow()).toEqual(['New one?', 'Old one?']));
  });

  it('a failed save keeps the list on screen and says so quietly; the next save that works takes the note away', async () => {
    withHost({ held: ['save_preferences'] });
    const { asking } = session();
    await asking.restoreRecent();
    await asking.ask('First?');
    await settleSave({ error: 'the settings file is read-only' });
    await vi.waitFor(() => expect(asking.state().recentNote).toBe('Not kept for next time (the settings file is read-only).'));
    expect(asking.state()).toMatchObject({ recent: [{ q: 'First?' }], answer: { answer: 'Yes.' } });

    await asking.ask('Second?');
    await settleSave();
    await vi.waitFor(() => expect(asking.state().recentNote).toBeNull());
    expect(keptNow()).toEqual(['Second?', 'First?']);
  });

  it('Clear empties the list on screen at once and on the device; a failed clear says the old ones may stay', async () => {
    withHost({ preferences: { recent_questions: kept('Old one?') }, held: ['save_preferences'] });
    const { asking } = session();
    await asking.restoreRecent();
    const clearing = asking.clearRecent();
    expect(shown(asking)).toEqual([]);
    await settleSave({ error: 'disk full' });
    await clearing;
    expect(asking.state().recentNote).toBe('The questions kept before could not be cleared on this device (disk full).');
    expect(keptNow()).toEqual(['Old one?']);

    const again = asking.clearRecent();
    await settleSave();
    await again;
    expect([asking.state().recentNote, keptNow()]).toEqual([null, []]);
  });

  it('a clear before the kept list is read leaves that list out for good', async () => {
    withHost({ preferences: { recent_questions: kept('Old one?') }, held: ['load_preferences'] });
    const { asking } = session();
    const restored = asking.restoreRecent();
    const cleared = asking.clearRecent();
    await vi.waitFor(() => expect(host.heldCount('load_preferences')).toBe(1));
    host.release('load_preferences');
    await Promise.all([restored, cleared]);
    expect([shown(asking), keptNow()]).toEqual([[], []]);
  });

  it('a list the host cannot give starts empty, says nothing, and what is answered is still kept', async () => {
    withHost({ answers: { load_preferences: { error: 'no settings file' } } });
    const { asking } = session();
    await asking.restoreRecent();
    expect(asking.state()).toMatchObject({ recent: [], recentNote: null });
    await asking.ask('New one?');
    await vi.waitFor(() => expect(host.callsOf('save_preferences')).toEqual([{ changes: { recent_questions: [{ question: 'New one?', asked_at: 1001 }] } }]));
  });

  // Settles the held save once it has gone out.
  async function settleSave(outcome?: { error: string }) {
    await vi.waitFor(() => expect(host.heldCount('save_preferences')).toBe(1));
    host.release('save_preferences', outcome);
  }
});

describe('the kept form of the list', () => {
  it.each([
    ['a question of 2,001 two-byte letters is over the 4,000 bytes the host takes', [{ q: 'é'.repeat(2001), ts: 1 }], []],
    ['one of exactly 4,000 bytes is kept', [{ q: 'é'.repeat(2000), ts: 1 }], [{ question: 'é'.repeat(2000), asked_at: 1 }]],
    ['a time that is not whole milliseconds is left out', [{ q: 'a', ts: 1.5 }, { q: 'b', ts: 2 }], [{ question: 'b', asked_at: 2 }]],
    ['a time before 1970 is left out', [{ q: 'a', ts: -1 }], []],
  ])('%s', (_, recent, expected) => {
    expect(keptFromRecent(recent)).toEqual(expected);
  });

  it('a kept list longer than the rail shows gives its newest six', () => {
    const many = Array.from({ length: 8 }, (_, index) => ({ question: `q${index}`, asked_at: 100 - index }));
    expect(recentFromKept(many).map((entry) => entry.q)).toEqual(['q0', 'q1', 'q2', 'q3', 'q4', 'q5'].slice(0, MaxRecent));
  });
});
