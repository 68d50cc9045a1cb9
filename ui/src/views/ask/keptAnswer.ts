// The answer record of a kept turn, read back from the history file. It was
// written by this page, but a file on disk may hold anything, so each field
// is checked and anything unreadable counts as no answer kept.

import type { Answerer, AskAnswer, AskSource } from '../../services/readers';
import type { KeptTurn, TurnEnding } from '../../host/history';

type Fields = Record<string, unknown>;

const fieldsOf = (value: unknown): Fields | null => (typeof value === 'object' && value !== null && !Array.isArray(value) ? (value as Fields) : null);
const texts = (value: unknown): string[] => (Array.isArray(value) ? value.filter((item): item is string => typeof item === 'string') : []);
const textOrNull = (value: unknown): string | null => (typeof value === 'string' ? value : null);
const percentOrNull = (value: unknown): number | null => (typeof value === 'number' && Number.isFinite(value) ? value : null);

function sourcesOf(value: unknown): AskSource[] {
  if (!Array.isArray(value)) return [];
  return value.flatMap((item) => {
    const fields = fieldsOf(item);
    if (!fields || typeof fields.title !== 'string') return [];
    return [{ title: fields.title, type: textOrNull(fields.type) ?? 'doc', age: textOrNull(fields.age) ?? '' }];
  });
}

function answererOf(value: unknown): Answerer | null {
  const fields = fieldsOf(value);
  if (!fields || (fields.provider !== 'anthropic' && fields.provider !== 'openai' && fields.provider !== 'local')) return null;
  return { provider: fields.provider, model: textOrNull(fields.model) ?? '' };
}

/** The kept record as the answer card shows it, or null when it cannot be read as one. */
export function readKeptAnswer(record: unknown): AskAnswer | null {
  const fields = fieldsOf(record);
  if (!fields || typeof fields.answer !== 'string') return null;
  const related = texts(fields.related);
  const followups = texts(fields.followups);
  if (fields.origin === 'memory') {
    return {
      origin: 'memory',
      answer: fields.answer,
      sources: sourcesOf(fields.sources),
      confidence: percentOrNull(fields.confidence),
      freshness: percentOrNull(fields.freshness),
      access_level: textOrNull(fields.access_level),
      related,
      followups,
    };
  }
  if (fields.origin === 'provider') {
    const answeredBy = answererOf(fields.answeredBy);
    if (!answeredBy) return null;
    const level = textOrNull(fields.access_level);
    return { origin: 'provider', answeredBy, answer: fields.answer, sources: [], related, followups, ...(level !== null ? { access_level: level } : {}) };
  }
  return null;
}

/** One turn of the thread on screen. */
export interface ThreadTurn {
  /** Unique within the view: for its place in the list and for bringing it into view. */
  key: string;
  question: string;
  /** null: asked, but no answer was kept for it. */
  answer: AskAnswer | null;
  ending: TurnEnding;
}

/** A turn to bring into view, and whether the focus goes with it. */
export interface ShownTurn {
  key: string;
  focus: boolean;
}

export const keptTurnKey = (turnId: number) => `kept-${turnId}`;

/** A kept conversation's turns as the thread shows them, oldest first. */
export function threadOfKept(turns: readonly KeptTurn[]): ThreadTurn[] {
  return turns.map((turn) => {
    const answer = turn.ending === 'unanswered' ? null : readKeptAnswer(turn.record);
    return { key: keptTurnKey(turn.id), question: turn.question, answer, ending: answer === null ? 'unanswered' : turn.ending };
  });
}
