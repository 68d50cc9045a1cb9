// Counts from the service as a person reads them.

const grouped = new Intl.NumberFormat();

/**
 * A count grouped in the user's locale ("12,345"), or "—" for none. The
 * readers pass on only whole counts within Number.MAX_SAFE_INTEGER, so the
 * longest text is sixteen digits with their separators.
 */
export function countText(count: number | null): string {
  return count === null ? '—' : grouped.format(count);
}
