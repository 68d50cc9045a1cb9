// How long ago the service says something happened (a connector's last sync), as a person reads it.
import type { Texts } from '../texts/texts';

const MinuteMs = 60_000;

/**
 * How long ago a timestamp was, in whole minutes, hours or days rounded down;
 * "just now" under a minute and for a time ahead of now. A timestamp that
 * cannot be read as a date gives null, so nothing is shown rather than
 * "NaNd ago".
 */
export function formatRelativeTime(timestamp: string, texts: Texts, now: number = Date.now()): string | null {
  const then = Date.parse(timestamp);
  if (Number.isNaN(then)) return null;
  const minutes = Math.floor((now - then) / MinuteMs);
  if (minutes < 1) return texts.t('time.justNow');
  if (minutes < 60) return texts.t('time.minutesAgo', { count: texts.count(minutes) });
  const hours = Math.floor(minutes / 60);
  if (hours < 24) return texts.t('time.hoursAgo', { count: texts.count(hours) });
  return texts.t('time.daysAgo', { count: texts.count(Math.floor(hours / 24)) });
}
