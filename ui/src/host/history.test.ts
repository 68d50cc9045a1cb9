import { afterEach, describe, expect, it } from 'vitest';
import { installFakeHost } from '../../tests/fakeHost.mjs';
import {
  keptBriefing,
  listConversations,
  readConversation,
  readConversationPage,
  readKeptBriefing,
  readKeptTurn,
  readSearchHit,
  searchHistory,
} from './history';

const turn = { id: 3, question: 'Is Phoenix late?', answer: 'Yes.', origin: 'memory', ending: 'complete', record: { sources: [] }, asked_at: 1000 };
const hit = { conversation_id: 1, turn_id: 3, title: 'Phoenix', asked_at: 1000, question: 'Is Phoenix late?', snippet: 'Phoenix is late', marks: [[0, 7]] };

afterEach(() => window.__fakeHost?.uninstall());

describe('readers', () => {
  it.each([
    ['a turn', readKeptTurn, turn, turn],
    ['a turn without its record', readKeptTurn, { ...turn, record: undefined }, { ...turn, record: null }],
    ['a turn of an unknown origin', readKeptTurn, { ...turn, origin: 'oracle' }, null],
    ['a turn of an unknown ending', readKeptTurn, { ...turn, ending: 'paused' }, null],
    ['a turn whose time is text', readKeptTurn, { ...turn, asked_at: '1000' }, null],
    ['a turn whose id is not whole', readKeptTurn, { ...turn, id: 1.5 }, null],
    ['a hit', readSearchHit, hit, hit],
    ['a hit whose mark runs past the snippet', readSearchHit, { ...hit, marks: [[0, 99]] }, null],
    ['a hit whose mark runs backwards', readSearchHit, { ...hit, marks: [[5, 2]] }, null],
    ['a hit whose marks are not pairs', readSearchHit, { ...hit, marks: [[1]] }, null],
    ['a page', readConversationPage, { conversations: [{ id: 1, title: 'T', updated_at: 5, turn_count: 2 }], next: 5 }, { conversations: [{ id: 1, title: 'T', updated_at: 5, turn_count: 2 }], next: 5 }],
    ['a page with a broken entry', readConversationPage, { conversations: [{ id: 1, title: 7, updated_at: 5, turn_count: 2 }], next: null }, null],
    ['a page whose next is text', readConversationPage, { conversations: [], next: 'later' }, null],
    ['a conversation', readConversation, { id: 1, title: 'T', turns: [turn] }, { id: 1, title: 'T', turns: [turn] }],
    ['a conversation with a broken turn', readConversation, { id: 1, title: 'T', turns: [{ ...turn, question: null }] }, null],
    ['a kept briefing', readKeptBriefing, { record: { sections: {} }, fetched_at: 9 }, { record: { sections: {} }, fetched_at: 9 }],
    ['a kept briefing that is not a record', readKeptBriefing, { record: 'text', fetched_at: 9 }, null],
    ['a list where an object belongs', readKeptBriefing, [], null],
  ])('%s', (_, read, value, expected) => {
    expect((read as (value: unknown) => unknown)(value)).toEqual(expected);
  });
});

describe('calls', () => {
  it('sends the contract’s arguments and reads the answer', async () => {
    const host = installFakeHost({ answers: { history_list: { value: { conversations: [], next: null } } } });
    expect(await listConversations(12, 5)).toEqual({ ok: true, value: { conversations: [], next: null } });
    expect(host.callsOf('history_list')).toEqual([{ before: 12, limit: 5 }]);
  });

  it('settles with the host’s words or the reason, never throws', async () => {
    installFakeHost({ answers: { history_search: { error: 'the history cannot be searched: disk I/O error' }, briefing_kept: { value: 'nonsense' } } });
    expect(await searchHistory('phoenix')).toEqual({ ok: false, error: 'the history cannot be searched: disk I/O error' });
    expect(await searchHistory('   ')).toEqual({ ok: true, value: [] });
    expect((await keptBriefing()).ok).toBe(false);
  });
});
