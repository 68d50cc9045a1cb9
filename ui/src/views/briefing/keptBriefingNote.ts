// The words that say a briefing is the one kept from an earlier reading.
import type { Texts } from '../../texts/texts';

function sameDay(a: Date, b: Date): boolean {
  return a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth() && a.getDate() === b.getDate();
}

/**
 * "From 08:14 today — the memory service is offline now"; a briefing of an
 * earlier day names that day ("From Monday, June 2, 08:14 — …"), and its
 * year when it is not this one.
 */
export function keptBriefingNote(fetchedAt: number, T: Texts, now: Date = new Date()): string {
  const fetched = new Date(fetchedAt);
  const time = T.date(fetched, { hour: '2-digit', minute: '2-digit' });
  if (sameDay(fetched, now)) return T.t('briefing.keptToday', { time });
  const when = T.date(fetched, {
    weekday: 'long',
    month: 'long',
    day: 'numeric',
    ...(fetched.getFullYear() === now.getFullYear() ? {} : { year: 'numeric' }),
    hour: '2-digit',
    minute: '2-digit',
  });
  return T.t('briefing.keptEarlier', { when });
}
