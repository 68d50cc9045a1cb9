// What this device keeps for its user beside the workspace record: the
// recent questions, the folders chosen for Local Folders, the look of text,
// the briefing notice and the last briefing told of. The host keeps them in
// its settings file (never in the memory service); src/commands/
// preference_commands.h holds the contract.
import type { HostResult } from '../model';
import { isLanguageChoice, type LanguageChoice } from '../texts/language';
import { callHost } from './door';

export interface KeptQuestion {
  question: string;
  /** Milliseconds since 1970. */
  asked_at: number;
}

export interface Preferences {
  /** Newest first, up to six. */
  recent_questions: KeptQuestion[];
  /** Absolute paths, in the order chosen. */
  local_folders: string[];
  higher_contrast_text: boolean;
  briefing_notifications: boolean;
  /** The key of the last briefing the user was told of; empty for none. */
  seen_briefing: string;
  /** The colour form: as the desktop, or always dark or light. The host shows it, as prefers-color-scheme. */
  appearance: Appearance;
  /** The language the page and the tray show; "system" follows the desktop. */
  language: LanguageChoice;
}

export type Appearance = 'system' | 'dark' | 'light';
const Appearances: readonly string[] = ['system', 'dark', 'light'] satisfies Appearance[];

export const DefaultPreferences: Preferences = {
  recent_questions: [],
  local_folders: [],
  higher_contrast_text: false,
  briefing_notifications: true,
  seen_briefing: '',
  appearance: 'system',
  language: 'system',
};

const isText = (value: unknown): value is string => typeof value === 'string';

/** Reads the host's answer; a value of the wrong shape takes its default, as the host itself does. */
export function readPreferences(answer: unknown): HostResult<Preferences> {
  if (typeof answer !== 'object' || answer === null || Array.isArray(answer)) {
    return { ok: false, error: 'the host answered with something that is not a set of preferences' };
  }
  const fields = answer as Record<string, unknown>;
  const isKeptQuestion = (entry: unknown): entry is KeptQuestion => {
    if (typeof entry !== 'object' || entry === null) return false;
    const { question, asked_at } = entry as Record<string, unknown>;
    return isText(question) && typeof asked_at === 'number';
  };
  const questions: KeptQuestion[] = Array.isArray(fields.recent_questions)
    ? (fields.recent_questions as unknown[]).filter(isKeptQuestion)
    : DefaultPreferences.recent_questions;
  return {
    ok: true,
    value: {
      recent_questions: questions.map(({ question, asked_at }) => ({ question, asked_at })),
      local_folders: Array.isArray(fields.local_folders) ? fields.local_folders.filter(isText) : DefaultPreferences.local_folders,
      higher_contrast_text:
        typeof fields.higher_contrast_text === 'boolean' ? fields.higher_contrast_text : DefaultPreferences.higher_contrast_text,
      briefing_notifications:
        typeof fields.briefing_notifications === 'boolean' ? fields.briefing_notifications : DefaultPreferences.briefing_notifications,
      seen_briefing: isText(fields.seen_briefing) ? fields.seen_briefing : DefaultPreferences.seen_briefing,
      appearance: isText(fields.appearance) && Appearances.includes(fields.appearance) ? (fields.appearance as Appearance) : DefaultPreferences.appearance,
      language: isLanguageChoice(fields.language) ? fields.language : DefaultPreferences.language,
    },
  };
}

async function settlePreferences(name: string, args: Record<string, unknown>): Promise<HostResult<Preferences>> {
  const answer = await callHost(name, args);
  return answer.ok ? readPreferences(answer.value) : answer;
}

export function loadPreferences(): Promise<HostResult<Preferences>> {
  return settlePreferences('load_preferences', {});
}

/**
 * Saves the named preferences, all or none, and settles with every
 * preference as the host now keeps them, or why it could not.
 */
export function savePreferences(changes: Partial<Preferences>): Promise<HostResult<Preferences>> {
  return settlePreferences('save_preferences', { changes });
}
