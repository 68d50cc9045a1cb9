// An in-memory history for the Ask view's tests, played like the host keeps
// it: conversations newest first, turns oldest first, every call recorded.

import type { Conversation, ConversationSummary, KeptTurn, NewTurn, SearchHit } from '../../../host/history';
import type { HostResult } from '../../../model';
import type { HistoryRequests } from '../askSession';

export interface FakeHistory extends HistoryRequests {
  conversations: Conversation[];
  opened: number | null;
  calls: Array<[string, ...unknown[]]>;
  /** Makes the named call answer with this error from now on. */
  fail: (call: keyof HistoryRequests, error: string) => void;
  /** The path the save dialog "chooses"; null: cancelled. */
  exportPath: string | null;
}

const ok = <T>(value: T): Promise<HostResult<T>> => Promise.resolve({ ok: true, value });

export function fakeHistory(seed: Array<{ id: number; title: string; turns: Array<Omit<KeptTurn, 'asked_at'> & { asked_at?: number }> }> = []): FakeHistory {
  let nextTurn = 1000;
  const failing = new Map<string, string>();
  const history: FakeHistory = {
    conversations: seed.map((conversation) => ({ ...conversation, turns: conversation.turns.map((turn) => ({ asked_at: 1, ...turn })) })),
    opened: null,
    calls: [],
    exportPath: '/home/me/conversation.md',
    fail: (call, error) => failing.set(call, error),
    listConversations: (before = null, limit = 30) => {
      history.calls.push(['listConversations', before, limit]);
      if (failing.has('listConversations')) return Promise.resolve({ ok: false, error: failing.get('listConversations')! });
      const all: ConversationSummary[] = history.conversations.map(({ id, title, turns }) => ({ id, title, updated_at: id, turn_count: turns.length }));
      const from = before === null ? 0 : all.findIndex((item) => item.id === before);
      const page = all.slice(from, from + limit);
      const next = all[from + limit]?.id ?? null;
      return ok({ conversations: page, next });
    },
    searchHistory: (words) => {
      history.calls.push(['searchHistory', words]);
      if (failing.has('searchHistory')) return Promise.resolve({ ok: false, error: failing.get('searchHistory')! });
      const hits: SearchHit[] = history.conversations.flatMap((conversation) =>
        conversation.turns.flatMap((turn) => {
          const text = `${turn.question} ${turn.answer}`;
          const at = text.toLowerCase().indexOf(words.toLowerCase());
          return at < 0
            ? []
            : [{ conversation_id: conversation.id, turn_id: turn.id, title: conversation.title, asked_at: turn.asked_at, question: turn.question, snippet: text, marks: [[at, at + words.length]] as Array<[number, number]> }];
        }),
      );
      return ok(hits);
    },
    openConversation: (id) => {
      history.calls.push(['openConversation', id]);
      if (failing.has('openConversation')) return Promise.resolve({ ok: false, error: failing.get('openConversation')! });
      return ok(history.conversations.find((conversation) => conversation.id === id) ?? null);
    },
    keepTurn: (conversationId, turn: NewTurn) => {
      history.calls.push(['keepTurn', conversationId, turn]);
      if (failing.has('keepTurn')) return Promise.resolve({ ok: false, error: failing.get('keepTurn')! });
      let conversation = history.conversations.find((item) => item.id === conversationId);
      if (!conversation) {
        conversation = { id: history.conversations.reduce((most, item) => Math.max(most, item.id), 0) + 1, title: turn.question, turns: [] };
      }
      history.conversations = [conversation, ...history.conversations.filter((item) => item !== conversation)];
      const kept: KeptTurn = { id: ++nextTurn, ...turn };
      conversation.turns.push(kept);
      return ok({ conversation_id: conversation.id, turn_id: kept.id });
    },
    renameConversation: (id, title) => {
      history.calls.push(['renameConversation', id, title]);
      if (failing.has('renameConversation')) return Promise.resolve({ ok: false, error: failing.get('renameConversation')! });
      const conversation = history.conversations.find((item) => item.id === id);
      if (conversation) conversation.title = title;
      return ok(null);
    },
    deleteConversation: (id) => {
      history.calls.push(['deleteConversation', id]);
      if (failing.has('deleteConversation')) return Promise.resolve({ ok: false, error: failing.get('deleteConversation')! });
      history.conversations = history.conversations.filter((item) => item.id !== id);
      return ok(null);
    },
    exportConversation: (id) => {
      history.calls.push(['exportConversation', id]);
      if (failing.has('exportConversation')) return Promise.resolve({ ok: false, error: failing.get('exportConversation')! });
      return ok(history.exportPath === null ? null : { path: history.exportPath });
    },
    openedConversation: () => {
      history.calls.push(['openedConversation']);
      return ok(history.opened);
    },
    setOpenedConversation: (id) => {
      history.calls.push(['setOpenedConversation', id]);
      history.opened = id;
      return ok(null);
    },
  };
  return history;
}
