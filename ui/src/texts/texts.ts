// The page's words in the shown language, and its numbers and dates in the
// formatting locale. Components read them through useTexts(); helpers that
// write a text take a Texts as their argument.
import { createContext, type ComponentChild } from 'preact';
import { useContext } from 'preact/hooks';
import { fillPlaceholders, splitPlaceholders, type PluralText } from './catalogue';
import { de } from './de';
import { en, type SourceCatalogue } from './en';
import { fr } from './fr';
import type { Language, ShownLanguage } from './language';
import { fallbackDesktopLanguage, resolveLanguage } from './language';

export const Catalogues: Record<Language, SourceCatalogue> = { en, de, fr };

type KeysOf<Kind> = { [K in keyof SourceCatalogue]: SourceCatalogue[K] extends Kind ? K : never }[keyof SourceCatalogue];
export type TextKey = KeysOf<string>;
export type PluralKey = KeysOf<PluralText>;
export type TextValues = Record<string, string | number>;

export interface Texts {
  language: Language;
  locale: string;
  /** The text of a key, its placeholders filled. */
  t: (key: TextKey, values?: TextValues) => string;
  /** The text of a key as pieces, its placeholders given as elements (a service's words, a key cap). */
  rich: (key: TextKey, values: Record<string, ComponentChild>) => ComponentChild[];
  /** The form for count, with {count} written as a grouped number; no count takes the "other" form with "—". */
  plural: (key: PluralKey, count: number | null, values?: TextValues) => string;
  /** A count grouped in the locale ("12,345", "12.345"), or "—" for none. */
  count: (value: number | null) => string;
  /** A whole percentage as the locale writes it ("92%", "92 %"), or "—" for none. */
  percent: (whole: number | null) => string;
  date: (value: Date | number, options: Intl.DateTimeFormatOptions) => string;
}

export function textsFor({ language, locale }: ShownLanguage): Texts {
  const catalogue = Catalogues[language];
  const rules = new Intl.PluralRules(language);
  const grouped = new Intl.NumberFormat(locale);
  const percent = new Intl.NumberFormat(locale, { style: 'unit', unit: 'percent', maximumFractionDigits: 0 });
  const count = (value: number | null) => (value === null ? '—' : grouped.format(value));
  return {
    language,
    locale,
    t: (key, values) => fillPlaceholders(catalogue[key], values),
    rich: (key, values) => splitPlaceholders(catalogue[key], values),
    plural: (key, value, values) => {
      const forms = catalogue[key];
      const form = value !== null && rules.select(value) === 'one' ? forms.one : forms.other;
      return fillPlaceholders(form, { count: count(value), ...values });
    },
    count,
    // French sets a narrow no-break space before %, whichever space the ICU at hand writes.
    percent: (whole) => (whole === null ? '—' : language === 'fr' ? percent.format(whole).replace(/\s%/u, '\u202f%') : percent.format(whole)),
    date: (value, options) => new Intl.DateTimeFormat(locale, options).format(value),
  };
}

/** English in the web view's locale: what the page shows outside a shell and before the host answers. */
export const EnglishTexts = textsFor(resolveLanguage('system', fallbackDesktopLanguage()));

export const TextsContext = createContext<Texts>(EnglishTexts);

export const useTexts = () => useContext(TextsContext);
