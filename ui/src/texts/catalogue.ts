// The shape every catalogue keeps. English is the source: its keys are the
// keys, its placeholders ({name}) the only ones a translation may use. A
// text that counts something has a form per plural category, chosen by
// Intl.PluralRules; every language here needs only "one" and "other".

export interface PluralText {
  one: string;
  other: string;
}

export type SourceText = string | PluralText;

/** What a translation of the source catalogue S must hold: every key, each in the same kind. */
export type CatalogueOf<S extends Record<string, SourceText>> = {
  readonly [K in keyof S]: S[K] extends string ? string : PluralText;
};

const Placeholder = /\{(\w+)\}/g;

/** The placeholder names in a text, or in any form of a plural text. */
export function placeholdersOf(text: SourceText): Set<string> {
  const forms = typeof text === 'string' ? [text] : [text.one, text.other];
  return new Set(forms.flatMap((form) => Array.from(form.matchAll(Placeholder), (match) => match[1])));
}

/** The text with each {name} given a value replaced; an unknown name is left as it stands. */
export function fillPlaceholders(text: string, values: Record<string, string | number> = {}): string {
  return text.replace(Placeholder, (whole, name: string) => (name in values ? String(values[name]) : whole));
}

/** The text in pieces, each {name} given a value replaced by that value. */
export function splitPlaceholders<Value>(text: string, values: Record<string, Value>): (string | Value)[] {
  const pieces: (string | Value)[] = [];
  let from = 0;
  for (const match of text.matchAll(Placeholder)) {
    if (!(match[1] in values)) continue;
    if (match.index > from) pieces.push(text.slice(from, match.index));
    pieces.push(values[match[1]]);
    from = match.index + match[0].length;
  }
  if (from < text.length) pieces.push(text.slice(from));
  return pieces;
}

/**
 * Why a catalogue does not keep the source's shape, one line per fault: a
 * key it lacks or has beyond the source, a text of the other kind, a
 * placeholder the source's text does not have, an empty text.
 */
export function catalogueFaults(source: Record<string, SourceText>, catalogue: Record<string, SourceText>): string[] {
  const faults: string[] = [];
  for (const key of Object.keys(source)) {
    if (!(key in catalogue)) faults.push(`${key}: missing`);
  }
  for (const [key, text] of Object.entries(catalogue)) {
    const original = source[key];
    if (original === undefined) {
      faults.push(`${key}: not in the source`);
      continue;
    }
    if (typeof original !== typeof text) {
      faults.push(`${key}: ${typeof original === 'string' ? 'a plural where the source has one text' : 'one text where the source has plural forms'}`);
      continue;
    }
    const forms = typeof text === 'string' ? [text] : [text.one, text.other];
    if (forms.some((form) => typeof form !== 'string' || form.trim() === '')) faults.push(`${key}: empty`);
    const known = placeholdersOf(original);
    for (const name of placeholdersOf(text)) {
      if (!known.has(name)) faults.push(`${key}: placeholder {${name}} the source lacks`);
    }
  }
  return faults;
}
