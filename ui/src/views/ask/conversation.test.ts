// The conversation: turns in order, the provider told the earlier ones,
// each finished turn kept, the thread brought back, stopped and broken-off
// answers, with stand-ins for the memory, the provider and the history.

import { describe, expect, it, vi } from 'vitest';
import { DefaultTenantId } from '../../services/memoryService';
import type { ProviderSetup } from '../../services/provider';
import { createAskSession, latestAnswer, type AskInputs, type AskState } from './askSession';
import { fakeAsking, memoryAnswer, type FakeAsking } from './testing/fakeAsking';
import { fakeHistory } from './testing/fakeHistory';

const WithKey: ProviderSetup = { provider: 'anthropic', key: 'sk-ant-conversation' };
const inputs: AskInputs = { apiBase: 'http://127.0.0.1:1', tenantId: DefaultTenantId, provider: WithKey, docCount: 10, workspaceName: 'Acme', connectors: [] };

function start(fake: FakeAsking) {
  const texts: string[] = [];
  const asking = createAskSession(() => inputs, () => {}, fake.requests, (text) => texts.push(text));
  return { asking, texts };
}

// The memory knows about Phoenix; everything else goes to the provider.
const memoryKnowsPhoenix = (question: string) => (question.includes('Phoenix') ? memoryAnswer(`Memory on ${question}`) : null);
const questions = (state: AskState) => state.turns.map((turn) => [turn.question, turn.answer?.origin, turn.ending]);

describe('a conversation', () => {
  it('answers each question below the one before; the provider is told the earlier turns, oldest first', async () => {
    const fake = fakeAsking(memoryKnowsPhoenix);
    const { asking } = start(fake);
    await asking.ask('Where is Phoenix?');
    await asking.ask('How do we price it?');
    await asking.ask('And the risks?');
    expect(questions(asking.state())).toEqual([
      ['Where is Phoenix?', 'memory', 'complete'],
      ['How do we price it?', 'provider', 'complete'],
      ['And the risks?', 'provider', 'complete'],
    ]);
    expect(fake.providerInputs.map((input) => input.earlier)).toEqual([
      [{ question: 'Where is Phoenix?', answer: 'Memory on Where is Phoenix?' }],
      [
        { question: 'Where is Phoenix?', answer: 'Memory on Where is Phoenix?' },
        { question: 'How do we price it?', answer: 'Guidance on How do we price it?' },
      ],
    ]);
  });

  it('keeps each turn, the first starting the conversation, the rest in it, and remembers it as the one open', async () => {
    const fake = fakeAsking(memoryKnowsPhoenix);
    const { asking } = start(fake);
    await asking.ask('Where is Phoenix?');
    await asking.ask('How do we price it?');
    await vi.waitFor(() => expect(fake.history.calls.filter(([call]) => call === 'keepTurn')).toHaveLength(2));
    const keeps = fake.history.calls.filter(([call]) => call === 'keepTurn');
    expect(keeps.map(([, id]) => id)).toEqual([null, 1]);
    expect(keeps[0][2]).toMatchObject({ question: 'Where is Phoenix?', answer: 'Memory on Where is Phoenix?', origin: 'memory', ending: 'complete', record: { sources: [{ title: 'Phoenix programme.xlsx' }] } });
    await vi.waitFor(() => expect(fake.history.opened).toBe(1));
    expect(asking.state()).toMatchObject({ conversationId: 1, keepNote: null });
  });

  it('a keep that fails says so quietly and leaves the thread as it is', async () => {
    const fake = fakeAsking(memoryKnowsPhoenix);
    fake.history.fail('keepTurn', 'the disk is full');
    const { asking } = start(fake);
    await asking.ask('Where is Phoenix?');
    await vi.waitFor(() => expect(asking.state().keepNote).toBe('Not kept for next time (the disk is full).'));
    expect(questions(asking.state())).toEqual([['Where is Phoenix?', 'memory', 'complete']]);
  });

  it('"New conversation" empties the thread; the next question starts another kept conversation, told nothing earlier', async () => {
    const fake = fakeAsking(() => null);
    const { asking } = start(fake);
    await asking.ask('First?');
    await asking.newConversation();
    expect(asking.state()).toMatchObject({ turns: [], conversationId: null });
    expect(fake.history.opened).toBeNull();
    await asking.ask('Second?');
    await vi.waitFor(() => expect(fake.history.conversations.map((conversation) => conversation.title)).toEqual(['Second?', 'First?']));
    expect(fake.providerInputs[1].earlier).toEqual([]);
  });
});

describe('bringing a conversation back', () => {
  const kept = () =>
    fakeHistory([
      {
        id: 7,
        title: 'Phoenix',
        turns: [
          { id: 70, question: 'Where is Phoenix?', answer: 'Behind.', origin: 'memory', ending: 'complete', record: memoryAnswer('Behind.') },
          { id: 71, question: 'Old question?', answer: '', origin: 'none', ending: 'unanswered', record: null },
          { id: 72, question: 'Unreadable?', answer: 'x', origin: 'provider', ending: 'complete', record: { origin: 'provider', answer: 'x' } },
        ],
      },
    ]);

  it('the view opens on the conversation open last time; a question asked meanwhile goes below it and into it', async () => {
    const history = kept();
    history.opened = 7;
    const fake = fakeAsking(() => null, undefined, history);
    const { asking } = start(fake);
    const restored = asking.restore();
    const asked = asking.ask('Next?');
    await Promise.all([restored, asked]);
    expect(questions(asking.state())).toEqual([
      ['Where is Phoenix?', 'memory', 'complete'],
      // Kept without an answer, or with a record that cannot be read: the question stays, no answer is made up.
      ['Old question?', undefined, 'unanswered'],
      ['Unreadable?', undefined, 'unanswered'],
      ['Next?', 'provider', 'complete'],
    ]);
    expect(fake.providerInputs[0].earlier).toEqual([{ question: 'Where is Phoenix?', answer: 'Behind.' }]);
    await vi.waitFor(() => expect(history.conversations[0].turns.map((turn) => turn.question)).toContain('Next?'));
    expect(asking.state().conversationId).toBe(7);
  });

  it('opening from a search hit shows that conversation and brings the turn into view with the focus', async () => {
    const fake = fakeAsking(() => null, undefined, kept());
    const { asking } = start(fake);
    await asking.ask('Something else?');
    await asking.openConversation(7, 70);
    expect(asking.state()).toMatchObject({ conversationId: 7, shownTurn: { key: 'kept-70', focus: true } });
    expect(asking.state().turns).toHaveLength(3);
    expect(fake.history.opened).toBe(7);
  });

  it.each<[string, (fake: FakeAsking) => void, string]>([
    ['gone from the history', () => {}, 'That conversation is no longer kept.'],
    ['unreadable', (fake) => fake.history.fail('openConversation', 'the history file is damaged'), 'That conversation could not be opened (the history file is damaged).'],
  ])('a conversation %s says why and leaves the thread as it was', async (_, setUp, words) => {
    const fake = fakeAsking(memoryKnowsPhoenix);
    setUp(fake);
    const { asking } = start(fake);
    await asking.ask('Where is Phoenix?');
    await asking.openConversation(99);
    expect(asking.state().openNote).toBe(words);
    expect(questions(asking.state())).toEqual([['Where is Phoenix?', 'memory', 'complete']]);
  });

  it('deleting the conversation shown empties the thread', async () => {
    const history = kept();
    history.opened = 7;
    const { asking } = start(fakeAsking(() => null, undefined, history));
    await asking.restore();
    await asking.forgetConversation(7);
    expect(asking.state()).toMatchObject({ turns: [], conversationId: null });
    expect(history.opened).toBeNull();
  });
});

describe('a streamed answer', () => {
  it('hands on the text as it comes; Stop keeps what came, marked stopped, and keeps it so', async () => {
    const fake = fakeAsking(() => null, () => null);
    const { asking, texts } = start(fake);
    const asked = asking.ask('Price?');
    await vi.waitFor(() => expect(fake.streams).toHaveLength(1));
    expect(asking.state().pending).toMatchObject({ question: 'Price?', stage: 'provider', answeredBy: { provider: 'anthropic' } });
    fake.streams[0].send('Price on');
    fake.streams[0].send('Price on value.');
    asking.stop();
    await asked;
    expect(texts).toEqual(['', 'Price on', 'Price on value.']);
    expect(questions(asking.state())).toEqual([['Price?', 'provider', 'stopped']]);
    expect(latestAnswer(asking.state())!.answer).toBe('Price on value.');
    await vi.waitFor(() => expect(fake.history.calls.find(([call]) => call === 'keepTurn')?.[2]).toMatchObject({ ending: 'stopped', answer: 'Price on value.' }));
  });

  it('one that broke off keeps what came, marked so', async () => {
    const fake = fakeAsking(() => null, () => null);
    const { asking } = start(fake);
    const asked = asking.ask('Price?');
    await vi.waitFor(() => expect(fake.streams).toHaveLength(1));
    fake.streams[0].send('Price on');
    fake.streams[0].end('broken-off');
    await asked;
    expect(questions(asking.state())).toEqual([['Price?', 'provider', 'broken-off']]);
  });
});
