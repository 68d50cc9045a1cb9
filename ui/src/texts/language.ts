// Which language the page shows, and which locale it formats numbers and
// dates in, from the device's choice and what the desktop says.

export const Languages = ['en', 'de', 'fr'] as const;
export type Language = (typeof Languages)[number];

/** The device preference: a language of ours, or whatever the desktop uses. */
export type LanguageChoice = 'system' | Language;
export const LanguageChoices: readonly LanguageChoice[] = ['system', ...Languages];

export interface DesktopLanguage {
  language: Language;
  /** A BCP 47 tag ("de-CH"). */
  locale: string;
}

export interface ShownLanguage {
  language: Language;
  /** The locale Intl formats in. */
  locale: string;
}

export const isLanguage = (value: unknown): value is Language => typeof value === 'string' && (Languages as readonly string[]).includes(value);
export const isLanguageChoice = (value: unknown): value is LanguageChoice => value === 'system' || isLanguage(value);

/** The language of a BCP 47 tag ("de" of "de-AT"). */
const languageOfTag = (tag: string) => tag.split(/[-_]/)[0].toLowerCase();

/**
 * The shown language is the choice, or the desktop's for "system". The
 * desktop's locale formats when it is of that language (a Swiss German
 * desktop keeps its own separators); otherwise the language alone does, so
 * an English page on a German desktop does not write German numbers.
 */
export function resolveLanguage(choice: LanguageChoice, desktop: DesktopLanguage): ShownLanguage {
  const language = choice === 'system' ? desktop.language : choice;
  const locale = languageOfTag(desktop.locale) === language && isUsableLocale(desktop.locale) ? desktop.locale : language;
  return { language, locale };
}

function isUsableLocale(tag: string): boolean {
  try {
    return Intl.NumberFormat.supportedLocalesOf([tag]).length > 0;
  } catch {
    return false;
  }
}

/** What the page takes for the desktop until the host says: English, in the web view's own locale. */
export function fallbackDesktopLanguage(): DesktopLanguage {
  const locale = typeof navigator !== 'undefined' && navigator.language ? navigator.language : 'en-US';
  return { language: 'en', locale };
}
