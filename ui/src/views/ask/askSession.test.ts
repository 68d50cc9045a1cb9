// ask() against the fake memory service on loopback, reached through the
// fake host, with the provider played by the fake's stand-in for /v1/messages.

import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { startFakeMemoryService, type EndpointOverride, type FakeMemoryService } from '../../../../tests/fixtures/fake-memory-service/server.mjs';
import { installFakeHost, type FakeHost } from '../../../tests/fakeHost.mjs';
import { forwardExchange } from '../../../tests/forwardExchange.mjs';
import { askMemory, askProvider, DefaultTenantId, type ProviderPromptInput } from '../../api';
import { createAskSession, type AskInputs, type AskState } from './askSession';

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

function session(fields: Partial<AskInputs> = {}) {
  const inputs: AskInputs = {
    apiBase: fake.url,
    tenantId: DefaultTenantId,
    anthropicKey: '',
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
  it.each<[string, EndpointOverride, string, EndpointOverride | null, Partial<AskState>]>([
    ['a service answer is shown; the provider is not asked', answerBody('From memory.'), Key, null, { error: null, offline: null }],
    ['no answer and no key: "nokey"', answerBody(''), '', null, { error: 'nokey', answer: null }],
    ['a failed service and no key: "nokey"', { status: 500 }, '', null, { error: 'nokey', answer: null }],
    ['a silent service and no key: "nokey" after its time-out', { delayMs: 'never' }, '', null, { error: 'nokey', answer: null }],
    ['no answer with a key: the provider answers', answerBody(''), Key, null, { error: null }],
    ['a failed service with a key: the provider answers', { reset: 'before-reply' }, Key, null, { error: null }],
    [
      'a failed service and a failed provider: "offline", naming the service',
      { status: 503 },
      Key,
      { status: 529 },
      { error: 'offline', answer: null, offline: { service: 'failed', provider: { reason: 'status', status: 529 } } },
    ],
    [
      'no answer and a refused key: "offline", naming the provider',
      answerBody(''),
      Key,
      refusedKey,
      { error: 'offline', answer: null, offline: { service: 'no-answer', provider: { reason: 'status', status: 401 } } },
    ],
  ])('%s', async (_, service, anthropicKey, provider, expected) => {
    fake.control.set('ask', service);
    if (provider) fake.control.set('providerMessages', provider);
    const { asking, providerInputs } = session({ anthropicKey });
    await asking.ask('  What happened this week?  ');

    const state = asking.state();
    expect(state).toMatchObject({ busy: false, lastQuestion: 'What happened this week?', input: 'What happened this week?', ...expected });
    expect(fake.control.requests('ask').map((request) => request.body)).toEqual([
      { tenant_id: DefaultTenantId, query: 'What happened this week?', synthesize: true },
    ]);
    const providerAsked = anthropicKey !== '' && !(service.body && (service.body as { answer: string }).answer);
    expect(providerInputs).toEqual(
      providerAsked
        ? [{ question: 'What happened this week?', key: Key, workspaceName: 'Acme Build', docCount: 1234, connectedSourceIds: ['google_drive'] }]
        : [],
    );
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
    const { asking } = session({ anthropicKey: Key });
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
    const { asking, changes } = session({ anthropicKey: Key });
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
