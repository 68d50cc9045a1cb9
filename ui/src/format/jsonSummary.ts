// A short JSON text of any value the service sent where text was expected
// (a connector's `last_error` as an object, say). JSON.stringify walks the
// whole value by recursion, so a reply nested thousands of levels deep
// overflows the stack, and a wide one becomes megabytes of text. This walk
// stops at a depth and at a length instead: what lies deeper is written
// `{…}` or `[…]`, and what would run past the length is cut with "…".

const MaxDepth = 4;
const MaxLength = 200;

/** The value as JSON text, at most MaxDepth levels deep and about MaxLength characters long. */
export function jsonSummary(value: unknown): string {
  const out: string[] = [];
  let length = 0;
  // False once the text is full; the walk then stops adding and returns.
  const write = (text: string): boolean => {
    if (length >= MaxLength) return false;
    const room = MaxLength - length;
    const kept = text.length > room ? `${text.slice(0, room)}…` : text;
    out.push(kept);
    length += kept.length;
    return kept === text;
  };

  const walk = (item: unknown, depth: number): boolean => {
    if (typeof item === 'string') return write(JSON.stringify(item.slice(0, MaxLength)));
    if (typeof item !== 'object' || item === null) return write(JSON.stringify(item) ?? 'null');
    const list = Array.isArray(item);
    const [open, close] = list ? ['[', ']'] : ['{', '}'];
    if (depth >= MaxDepth) return write(`${open}…${close}`);
    if (!write(open)) return false;
    let first = true;
    for (const [key, entry] of entriesOf(item)) {
      if (!first && !write(',')) return false;
      first = false;
      if (key !== null && !write(`${JSON.stringify(key.slice(0, MaxLength))}:`)) return false;
      if (!walk(entry, depth + 1)) return false;
    }
    return write(close);
  };

  walk(value, 0);
  return out.join('');
}

// Entry by entry, with a null key for a list's: the walk stops early, so a
// wide value is never copied whole as Object.keys or map would.
function* entriesOf(item: object): Generator<[string | null, unknown]> {
  if (Array.isArray(item)) {
    for (let index = 0; index < item.length; index += 1) yield [null, item[index]];
    return;
  }
  for (const key in item) {
    if (Object.hasOwn(item, key)) yield [key, (item as Record<string, unknown>)[key]];
  }
}
