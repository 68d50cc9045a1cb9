import { expect, it } from 'vitest';
import { catalogueFaults, placeholdersOf } from './catalogue';
import { de } from './de';
import { en } from './en';
import { fr } from './fr';
import { resolveLanguage } from './language';
import { textsFor } from './texts';

it.each([
  ['de', de],
  ['fr', fr],
])('the %s catalogue has every key of the English one and no placeholder it lacks', (_, catalogue) => {
  expect(catalogueFaults(en, catalogue)).toEqual([]);
});

it('the check names a missing key, a stray key, a stray placeholder and a plural of the wrong kind', () => {
  const source = { greeting: 'Hello {name}', documents: { one: '{count} document', other: '{count} documents' }, gone: 'Bye' };
  const faulty = { greeting: 'Hallo {nom}', documents: 'Dokumente', extra: 'Mehr' };
  expect(catalogueFaults(source, faulty)).toEqual([
    'gone: missing',
    'greeting: placeholder {nom} the source lacks',
    'documents: one text where the source has plural forms',
    'extra: not in the source',
  ]);
  expect([...placeholdersOf(source.documents)]).toEqual(['count']);
});

it.each([
  ['the desktop decides, in its own locale', 'system', { language: 'de', locale: 'de-CH' }, { language: 'de', locale: 'de-CH' }],
  ['an English desktop', 'system', { language: 'en', locale: 'en-GB' }, { language: 'en', locale: 'en-GB' }],
  ['a choice over the desktop formats in its language alone', 'fr', { language: 'de', locale: 'de-DE' }, { language: 'fr', locale: 'fr' }],
  ['English chosen on a German desktop writes English numbers', 'en', { language: 'de', locale: 'de-DE' }, { language: 'en', locale: 'en' }],
  ['the chosen language matching the desktop keeps its locale', 'fr', { language: 'fr', locale: 'fr-CA' }, { language: 'fr', locale: 'fr-CA' }],
  ['a desktop locale Intl cannot read', 'system', { language: 'de', locale: 'de-DE@euro!' }, { language: 'de', locale: 'de' }],
] as const)('%s', (_, choice, desktop, shown) => {
  expect(resolveLanguage(choice, desktop)).toEqual(shown);
});

it.each([
  ['en', 'en-US', '1,234,567', '92%', '—', 'Saturday, January 2'],
  ['de', 'de-DE', '1.234.567', '92\u00a0%', '—', 'Samstag, 2. Januar'],
  ['fr', 'fr-FR', '1\u202f234\u202f567', '92\u202f%', '—', 'samedi 2 janvier'],
] as const)('%s writes numbers, percentages and dates as its locale does', (language, locale, count, percent, none, date) => {
  const texts = textsFor({ language, locale });
  expect(texts.count(1_234_567)).toBe(count);
  expect(texts.percent(92)).toBe(percent);
  expect(texts.count(null)).toBe(none);
  expect(texts.date(new Date(2027, 0, 2, 12), { weekday: 'long', month: 'long', day: 'numeric' })).toBe(date);
});

it.each([
  ['en', 0, 'other'],
  ['en', 1, 'one'],
  ['de', 1, 'one'],
  ['de', 0, 'other'],
  ['fr', 0, 'one'],
  ['fr', 1, 'one'],
  ['fr', 2, 'other'],
] as const)('%s counts %i with its %s form', (language, count, form) => {
  const texts = textsFor({ language, locale: language });
  const key = 'count.documents';
  expect(texts.plural(key, count)).toBe(texts.plural(key, form === 'one' ? 1 : 2).replace(/\d/, texts.count(count)));
});
