// The words that say a briefing is the one kept from an earlier reading.

function sameDay(a: Date, b: Date): boolean {
  return a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth() && a.getDate() === b.getDate();
}

/**
 * "From 08:14 today — the memory service is offline now"; a briefing of an
 * earlier day names that day ("From Monday, June 2, 08:14 — …"), and its
 * year when it is not this one.
 */
export function keptBriefingNote(fetchedAt: number, now: Date = new Date(), locale?: string): string {
  const fetched = new Date(fetchedAt);
  const time = new Intl.DateTimeFormat(locale, { hour: '2-digit', minute: '2-digit' }).format(fetched);
  const when = sameDay(fetched, now)
    ? `${time} today`
    : new Intl.DateTimeFormat(locale, {
        weekday: 'long',
        month: 'long',
        day: 'numeric',
        ...(fetched.getFullYear() === now.getFullYear() ? {} : { year: 'numeric' }),
        hour: '2-digit',
        minute: '2-digit',
      }).format(fetched);
  return `From ${when} — the memory service is offline now`;
}
