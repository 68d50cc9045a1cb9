// ask() against the fake memory service on loopback, reached through the
// fake host, with the providers played by the fake's stand-ins for
// /v1/messages and …/chat/completions.

import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { startFakeMemoryService, type EndpointOverride, type FakeMemoryService } from '../../../../tests/fixtures/fake-memory-service/server.mjs';
import { installFakeHost, type FakeHost } from '../../../tests/fakeHost.mjs';
import { forwardExchange } from '../../../tests/forwardExchange.mjs';
import { askMemory, DefaultTenantId } from '../../services/memoryService';
import { askProvider, type ProviderSetup } from '../../services/provider';
import type { Answerer } from '../../services/readers';
import type { StreamProviderInput } from '../../services/providerStream';
import { createAskSession, DefaultAskRequests, latestAnswer, type AskInputs, type AskState } from './askSession';
import { fakeHistory } from './testing/fakeHistory';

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
  const providerInputs: StreamProviderInput[] = [];
  const history = fakeHistory();
  let clock = 1_000;
  const asking = createAskSession(
    () => inputs,
    (state) => changes.push(state),
    {
      ...DefaultAskRequests,
      history,
      // The service's time-out is 20 s; a silent service is given up on sooner here.
      memory: (target, question) => askMemory(target, question, { timeoutMs: 1_500 }),
      // The whole answer at once, as one piece of a stream.
      provider: async (input, { onText }) => {
        providerInputs.push(input);
        const outcome = await askProvider(input, { base: fake.url });
        if (outcome.kind !== 'answer') return outcome;
        onText(outcome.answer.answer);
        return { ...outcome, ending: 'complete' };
      },
      now: () => (clock += 1),
    },
  );
  return { asking, changes, providerInputs, inputs, history };
}

const answerBody = (answer: string) => ({ body: { answer, confidence: 0.9 } });
const refusedKey: EndpointOverride = { status: 401, body: { type: 'error', error: { type: 'authentication_error' } } };

describe('ask(text) follows the sequence', () => {
  it.each<[string, EndpointOverride, ProviderSetup, EndpointOverride | null, Partial<Record<keyof AskState | 'answer', unknown>>]>([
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
    const { answer: expectedAnswer, ...expectedState } = expected;
    expect(state).toMatchObject({ busy: false, pending: null, lastQuestion: 'What happened this week?', input: 'What happened this week?', ...expectedState });
    const answer = latestAnswer(state);
    if (expectedAnswer === null) expect(answer).toBeNull();
    else if (expectedAnswer !== undefined) expect(answer).toMatchObject(expectedAnswer);
    expect(fake.control.requests('ask').map((request) => request.body)).toEqual([
      { tenant_id: DefaultTenantId, query: 'What happened this week?', synthesize: true },
    ]);
    const providerAsked = (setup.provider === 'local' || setup.key !== '') && !(service.body && (service.body as { answer: string }).answer);
    expect(providerInputs).toEqual(
      providerAsked ? [{ question: 'What happened this week?', setup, workspaceName: 'Acme Build', docCount: 1234, connectedSourceIds: ['google_drive'], earlier: [] }] : [],
    );
    if (expected.error === 'nokey') expect(fake.control.requests().filter((request) => request.endpoint !== 'ask')).toEqual([]);
    // Only answered questions join the thread.
    expect(state.turns.map((turn) => turn.question)).toEqual(answer ? ['What happened this week?'] : []);
    if (answer) expect(answer.origin).toBe(providerAsked ? 'provider' : 'memory');
  });

  it('is busy while the request runs, keeps the answers before, and ignores every other ask meanwhile', async () => {
    const { asking, changes } = session();
    fake.control.set('ask', answerBody('First.'));
    await asking.ask('First?');
    fake.control.set('ask', { ...answerBody('Second.'), delayMs: 150 });
    const running = asking.ask('Second?');
    expect(asking.state()).toMatchObject({ busy: true, pending: { question: 'Second?', stage: 'memory' }, error: null, input: 'Second?' });
    expect(asking.state().turns.map((turn) => turn.question)).toEqual(['First?']);
    await asking.ask('Third?');
    await asking.ask();
    await running;
    expect(fake.control.requests('ask').map((request) => (request.body as { query: string }).query)).toEqual(['First?', 'Second?']);
    expect(asking.state().turns.map((turn) => turn.answer?.answer)).toEqual(['First.', 'Second.']);
    // Busy began twice: once per question asked.
    expect(changes.filter((state, index) => state.busy && !changes[index - 1]?.busy)).toHaveLength(2);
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

  it('"Try again" runs the whole sequence again for the last question, service first', async () => {
    const { asking } = session({ provider: WithKey });
    fake.control.set('ask', { status: 500 });
    fake.control.set('providerMessages', { status: 529 });
    await asking.ask('What are our biggest risks right now?');
    expect(asking.state().error).toBe('offline');

    fake.control.clear('providerMessages');
    fake.control.set('ask', answerBody('Rebar lead times.'));
    await asking.ask(asking.state().lastQuestion);
    expect(asking.state()).toMatchObject({ error: null, offline: null });
    expect(latestAnswer(asking.state())).toMatchObject({ origin: 'memory', answer: 'Rebar lead times.' });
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

