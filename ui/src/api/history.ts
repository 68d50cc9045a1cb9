// Stand-in: no history kept, until the host keeps it.
import type { HostResult } from '../model';

export type TurnOrigin = 'memory' | 'provider' | 'none';
export type TurnEnding = 'complete' | 'stopped' | 'broken-off' | 'unanswered';
export interface KeptTurn {
  id: number;
  question: string;
  answer: string;
  origin: TurnOrigin;
  ending: TurnEnding;
  record: unknown;
  asked_at: number;
}
export interface ConversationSummary {
  id: number;
  title: string;
  updated_at: number;
  turn_count: number;
}
export interface ConversationPage {
  conversations: ConversationSummary[];
  next: number | null;
}
export interface SearchHit {
  conversation_id: number;
  turn_id: number;
  title: string;
  asked_at: number;
  question: string;
  snippet: string;
  marks: Array<[number, number]>;
}
export interface Conversation {
  id: number;
  title: string;
  turns: KeptTurn[];
}
export interface NewTurn {
  question: string;
  answer: string;
  origin: TurnOrigin;
  ending: TurnEnding;
  record: unknown;
  asked_at: number;
}
export interface KeptBriefing {
  record: unknown;
  fetched_at: number;
}

const notYet = <T>(): Promise<HostResult<T>> => Promise.resolve({ ok: false, error: 'not yet' });

export const listConversations: (before?: number | null, limit?: number) => Promise<HostResult<ConversationPage>> = () =>
  Promise.resolve({ ok: true, value: { conversations: [], next: null } });
export const searchHistory: (words: string, limit?: number) => Promise<HostResult<SearchHit[]>> = () => Promise.resolve({ ok: true, value: [] });
export const openConversation: (id: number) => Promise<HostResult<Conversation | null>> = () => notYet();
export const keepTurn: (conversationId: number | null, turn: NewTurn) => Promise<HostResult<{ conversation_id: number; turn_id: number }>> = () => notYet();
export const renameConversation: (id: number, title: string) => Promise<HostResult<null>> = () => notYet();
export const deleteConversation: (id: number) => Promise<HostResult<null>> = () => notYet();
export const clearHistory: () => Promise<HostResult<null>> = () => notYet();
export const exportConversation: (id: number) => Promise<HostResult<{ path: string } | null>> = () => notYet();
export const openedConversation: () => Promise<HostResult<number | null>> = () => Promise.resolve({ ok: true, value: null });
export const setOpenedConversation: (id: number | null) => Promise<HostResult<null>> = () => notYet();
export const keepBriefing: (briefing: KeptBriefing) => Promise<HostResult<null>> = () => notYet();
export const keptBriefing: () => Promise<HostResult<KeptBriefing | null>> = () => Promise.resolve({ ok: true, value: null });
