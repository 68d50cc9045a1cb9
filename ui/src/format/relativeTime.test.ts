import { expect, it } from 'vitest';
import { formatRelativeTime } from './relativeTime';
import { textsFor } from '../texts/texts';

const now = Date.parse('2025-06-10T12:00:00Z');
const before = (ms: number) => new Date(now - ms).toISOString();
const Minute = 60_000;
const english = textsFor({ language: 'en', locale: 'en-US' });

it.each([
  ['59 min 59 s back stays in minutes', before(60 * Minute - 1_000), '59m ago'],
  ['60 min back turns to hours', before(60 * Minute), '1h ago'],
  ['47 h back is one day, rounded down', before(47 * 60 * Minute), '1d ago'],
  ['30 s back', before(30_000), 'just now'],
  ['a time ahead of now', before(-5 * Minute), 'just now'],
  ['exactly one minute', before(Minute), '1m ago'],
  ['text that is no date shows nothing, not "NaNd ago"', 'yesterday-ish', null],
  ['empty text', '', null],
])('%s', (_, timestamp, shown) => {
  expect(formatRelativeTime(timestamp, english, now)).toBe(shown);
});

it.each([
  ['de', 'vor 5 Min.', 'vor 1.200 Tg.'],
  ['fr', 'il y a 5 min', 'il y a 1\u202f200 j'],
] as const)('in %s', (language, minutes, days) => {
  const texts = textsFor({ language, locale: language });
  expect(formatRelativeTime(before(5 * Minute), texts, now)).toBe(minutes);
  expect(formatRelativeTime(before(1_200 * 24 * 60 * Minute), texts, now)).toBe(days);
});
