// What the shell needs before its first screen, asked of the host as soon as
// the main script runs rather than after the first paint, when the shell's
// effects would ask. Each answer asked here is handed out once, to the first
// one who takes it; every later take asks the host afresh, so a reload after
// a save never gets the start's answer.
import type { ConfigObject, HostResult } from '../model';
import type { DesktopLanguage } from '../texts/language';
import { desktopLanguage } from './desktopLanguage';
import { appVersion, hostPresent, loadConfig, savedServiceAddress } from './door';
import { loadPreferences, type Preferences } from './preferences';

/** The record the shell starts on, and why loading it failed when it did. */
export interface StartRecord {
  config: ConfigObject;
  /** The host's reason when load_config failed: the shell then runs on an empty record, which a save would write over the stored one. */
  loadFailure: string | null;
}

/**
 * Loads the record to start on. A failed load starts on an empty record, so
 * the mode chooser opens; it keeps the host's service address, where the
 * host sends.
 */
export async function loadStartRecord(): Promise<StartRecord> {
  const loaded = await loadConfig();
  if (loaded.ok) return { config: loaded.value, loadFailure: null };
  const address = await savedServiceAddress();
  return { config: address.ok && address.value !== null ? { api_url: address.value } : {}, loadFailure: loaded.error };
}

/** Everything the first screen is drawn from. */
export interface BootAnswers {
  record: StartRecord;
  version: HostResult<string>;
  desktopLanguage: DesktopLanguage;
  preferences: HostResult<Preferences>;
}

type BootAnswer = keyof BootAnswers;

const Asks: { [Name in BootAnswer]: () => Promise<BootAnswers[Name]> } = {
  record: loadStartRecord,
  version: appVersion,
  desktopLanguage,
  preferences: loadPreferences,
};

// None of these promises rejects: the door settles every call with a value.
let kept: { [Name in BootAnswer]?: Promise<BootAnswers[Name]> } = {};

/** Sends every start-up ask at once. Without a host nothing is kept and every take asks as before. */
export function askBootAnswers(): void {
  kept = {};
  if (!hostPresent()) return;
  kept = { record: Asks.record(), version: Asks.version(), desktopLanguage: Asks.desktopLanguage(), preferences: Asks.preferences() };
}

/** The answer asked at start, the first time it is taken; the host's fresh answer after that. */
export function takeBootAnswer<Name extends BootAnswer>(name: Name): Promise<BootAnswers[Name]> {
  const answer = kept[name];
  delete kept[name];
  return answer ?? Asks[name]();
}

/**
 * Every start-up answer, taken, when all of them come within `ms`; null when
 * they did not (or none were asked), and then they stay kept for the shell's
 * effects to take.
 */
export async function bootAnswersWithin(ms: number): Promise<BootAnswers | null> {
  const { record, version, desktopLanguage, preferences } = kept;
  if (!record || !version || !desktopLanguage || !preferences) return null;
  let timer: ReturnType<typeof setTimeout> | undefined;
  const late = new Promise<null>((resolve) => {
    timer = setTimeout(() => resolve(null), ms);
  });
  const all = Promise.all([record, version, desktopLanguage, preferences]).then(
    ([record, version, desktopLanguage, preferences]): BootAnswers => ({ record, version, desktopLanguage, preferences }),
  );
  const answers = await Promise.race([all, late]);
  clearTimeout(timer);
  // Someone took one meanwhile: it is theirs, and the shell asks as before.
  if (answers === null || kept.record !== record || kept.version !== version || kept.desktopLanguage !== desktopLanguage || kept.preferences !== preferences) {
    return null;
  }
  kept = {};
  return answers;
}
