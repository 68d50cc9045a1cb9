// The conversations kept on this device, and the last briefing read, which
// the host keeps in its own database (never in the memory service);
// src/commands/history_commands.h holds the contract. Every call settles
// with a value or the reason it failed; nothing here throws.
import type { HostResult } from '../model';
import { callHost } from './door';

export type TurnOrigin = 'memory' | 'provider' | 'none';
export type TurnEnding = 'complete' | 'stopped' | 'broken-off' | 'unanswered';
export interface KeptTurn {
  id: number;
  question: string;
  /** The answer's Markdown text ('' when unanswered). */
  answer: string;
  origin: TurnOrigin;
  ending: TurnEnding;
  /** The whole answer record the view shows (sources, meters, access, related, followups, answeredBy), as the page gave it; null when unanswered. */
  record: unknown;
  /** Milliseconds since 1970. */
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
  /** pass as `before` for the next page; null when none */
  next: number | null;
}
export interface SearchHit {
  conversation_id: number;
  turn_id: number;
  title: string;
  asked_at: number;
  question: string;
  /** A short passage of the turn around the words found... */
  snippet: string;
  /** ...and where in `snippet` the found words are, as [start, end) UTF-16 offsets. */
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

type Fields = Record<string, unknown>;

const isObject = (value: unknown): value is Fields => typeof value === 'object' && value !== null && !Array.isArray(value);
const isText = (value: unknown): value is string => typeof value === 'string';
const isWhole = (value: unknown): value is number => typeof value === 'number' && Number.isSafeInteger(value);
const Origins: ReadonlySet<string> = new Set(['memory', 'provider', 'none']);
const Endings: ReadonlySet<string> = new Set(['complete', 'stopped', 'broken-off', 'unanswered']);

function refused<T>(command: string, what: string): HostResult<T> {
  return { ok: false, error: `${command} answered with something that is not ${what}` };
}

export function readKeptTurn(value: unknown): KeptTurn | null {
  if (!isObject(value)) return null;
  const { id, question, answer, origin, ending, record, asked_at } = value;
  if (!isWhole(id) || !isText(question) || !isText(answer) || !isWhole(asked_at)) return null;
  if (!isText(origin) || !Origins.has(origin) || !isText(ending) || !Endings.has(ending)) return null;
  return { id, question, answer, origin: origin as TurnOrigin, ending: ending as TurnEnding, record: record ?? null, asked_at };
}

export function readConversationSummary(value: unknown): ConversationSummary | null {
  if (!isObject(value)) return null;
  const { id, title, updated_at, turn_count } = value;
  if (!isWhole(id) || !isText(title) || !isWhole(updated_at) || !isWhole(turn_count)) return null;
  return { id, title, updated_at, turn_count };
}

/** A page with an entry that does not read is refused whole: a list with holes would page wrongly. */
export function readConversationPage(value: unknown): ConversationPage | null {
  if (!isObject(value) || !Array.isArray(value.conversations)) return null;
  const next = value.next ?? null;
  if (next !== null && !isWhole(next)) return null;
  const conversations = value.conversations.map(readConversationSummary);
  if (conversations.some((entry) => entry === null)) return null;
  return { conversations: conversations as ConversationSummary[], next };
}

export function readSearchHit(value: unknown): SearchHit | null {
  if (!isObject(value)) return null;
  const { conversation_id, turn_id, title, asked_at, question, snippet, marks } = value;
  if (!isWhole(conversation_id) || !isWhole(turn_id) || !isText(title) || !isWhole(asked_at)) return null;
  if (!isText(question) || !isText(snippet) || !Array.isArray(marks)) return null;
  const ranges: Array<[number, number]> = [];
  for (const mark of marks as unknown[]) {
    if (!Array.isArray(mark) || mark.length !== 2) return null;
    const [start, end] = mark as unknown[];
    if (!isWhole(start) || !isWhole(end) || start < 0 || end < start || end > snippet.length) return null;
    ranges.push([start, end]);
  }
  return { conversation_id, turn_id, title, asked_at, question, snippet, marks: ranges };
}

export function readConversation(value: unknown): Conversation | null {
  if (!isObject(value) || !Array.isArray(value.turns)) return null;
  const { id, title } = value;
  if (!isWhole(id) || !isText(title)) return null;
  const turns = value.turns.map(readKeptTurn);
  if (turns.some((turn) => turn === null)) return null;
  return { id, title, turns: turns as KeptTurn[] };
}

export function readKeptBriefing(value: unknown): KeptBriefing | null {
  if (!isObject(value) || !isObject(value.record) || !isWhole(value.fetched_at)) return null;
  return { record: value.record, fetched_at: value.fetched_at };
}

async function nothing(name: string, args: Record<string, unknown> = {}): Promise<HostResult<null>> {
  const answer = await callHost(name, args);
  return answer.ok ? { ok: true, value: null } : answer;
}

/** Newest first; `before` is a page's `next`. */
export async function listConversations(before: number | null = null, limit = 30): Promise<HostResult<ConversationPage>> {
  const answer = await callHost('history_list', { before, limit });
  if (!answer.ok) return answer;
  const page = readConversationPage(answer.value);
  return page ? { ok: true, value: page } : refused('history_list', 'a page of conversations');
}

/** Turns holding every word (each also as the start of a word), newest first; '' gives []. */
export async function searchHistory(words: string, limit = 30): Promise<HostResult<SearchHit[]>> {
  if (words.trim() === '') return { ok: true, value: [] };
  const answer = await callHost('history_search', { words, limit });
  if (!answer.ok) return answer;
  if (!Array.isArray(answer.value)) return refused('history_search', 'a list of hits');
  const hits = answer.value.map(readSearchHit);
  return hits.every((hit) => hit !== null) ? { ok: true, value: hits } : refused('history_search', 'a list of hits');
}

/** null: no longer kept. */
export async function openConversation(id: number): Promise<HostResult<Conversation | null>> {
  const answer = await callHost('history_open', { id });
  if (!answer.ok) return answer;
  if (answer.value === null) return { ok: true, value: null };
  const conversation = readConversation(answer.value);
  return conversation ? { ok: true, value: conversation } : refused('history_open', 'a conversation');
}

/** Keeps a finished turn; `conversationId` null starts a new conversation titled after the question. */
export async function keepTurn(
  conversationId: number | null,
  turn: NewTurn,
): Promise<HostResult<{ conversation_id: number; turn_id: number }>> {
  const answer = await callHost('history_keep_turn', { conversation_id: conversationId, turn });
  if (!answer.ok) return answer;
  const value = answer.value;
  if (isObject(value) && isWhole(value.conversation_id) && isWhole(value.turn_id)) {
    return { ok: true, value: { conversation_id: value.conversation_id, turn_id: value.turn_id } };
  }
  return refused('history_keep_turn', 'the kept ids');
}

export function renameConversation(id: number, title: string): Promise<HostResult<null>> {
  return nothing('history_rename', { id, title });
}

export function deleteConversation(id: number): Promise<HostResult<null>> {
  return nothing('history_delete', { id });
}

export function clearHistory(): Promise<HostResult<null>> {
  return nothing('history_clear');
}

/** The desktop's save dialog, then the Markdown file written; null when the user cancelled. */
export async function exportConversation(id: number): Promise<HostResult<{ path: string } | null>> {
  const answer = await callHost('history_export', { id });
  if (!answer.ok) return answer;
  if (answer.value === null) return { ok: true, value: null };
  if (isObject(answer.value) && isText(answer.value.path)) return { ok: true, value: { path: answer.value.path } };
  return refused('history_export', 'a path');
}

/** The conversation the Ask view shows, kept across restarts; null: a new, empty one. */
export async function openedConversation(): Promise<HostResult<number | null>> {
  const answer = await callHost('history_opened');
  if (!answer.ok) return answer;
  if (answer.value === null || isWhole(answer.value)) return { ok: true, value: answer.value };
  return refused('history_opened', 'a conversation id');
}

export function setOpenedConversation(id: number | null): Promise<HostResult<null>> {
  return nothing('history_set_opened', { id });
}

export function keepBriefing(briefing: KeptBriefing): Promise<HostResult<null>> {
  return nothing('briefing_keep', { record: briefing.record, fetched_at: briefing.fetched_at });
}

export async function keptBriefing(): Promise<HostResult<KeptBriefing | null>> {
  const answer = await callHost('briefing_kept');
  if (!answer.ok) return answer;
  if (answer.value === null) return { ok: true, value: null };
  const kept = readKeptBriefing(answer.value);
  return kept ? { ok: true, value: kept } : refused('briefing_kept', 'a kept briefing');
}
