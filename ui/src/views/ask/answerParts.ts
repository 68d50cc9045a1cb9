// A very long answer is shown a part at a time. Laying out a few megabytes of
// wrapped text takes the web view seconds (8 MB: about five in Chromium), so
// the card shows the first part and adds the rest in parts on request. Each
// part is its own block, so adding one lays out only that one.
//
// Answers are Markdown, so a part ends where a block does: after a blank line
// outside a fenced code block, so that no part cuts a code block, a table or
// a paragraph in two. Only a block longer than half a part is cut inside.

/** Characters in the first part, and about how many each further part adds. */
export const AnswerPartChars = 20_000;

/** A fenced code block open at some point of the text: its opening line, and what closes it. */
interface OpenFence {
  opener: string;
  mark: string;
}

const FenceLine = /^ {0,3}(`{3,}|~{3,})(.*)$/;

/** The fence state after one line: opened, closed, or as it was. */
function afterLine(line: string, open: OpenFence | null): OpenFence | null {
  const found = FenceLine.exec(line);
  if (open !== null) {
    const closes = found !== null && found[1][0] === open.mark[0] && found[1].length >= open.mark.length && found[2].trim() === '';
    return closes ? null : open;
  }
  if (found === null) return null;
  // A backtick fence's info string holds no backtick, else the line is inline code.
  if (found[1][0] === '`' && found[2].includes('`')) return null;
  return { opener: line, mark: found[1] };
}

/**
 * Where to end a part that may run to `limit`, given the fence open at
 * `start`: after the last blank line outside a code block in its second
 * half, else after the last line break outside one, else after the last line
 * break at all, else after its last space there, else at `limit` itself,
 * never between the two halves of a surrogate pair. Also the fence open where
 * the part ends, which the next part continues.
 */
export function partEnd(text: string, start: number, limit: number, open: OpenFence | null = null): { end: number; open: OpenFence | null } {
  const hardEnd = start + limit;
  if (hardEnd >= text.length) return { end: text.length, open: null };
  const floor = start + Math.floor(limit / 2);
  let blank: { end: number; open: OpenFence | null } | null = null;
  let outside: { end: number; open: OpenFence | null } | null = null;
  let anyLine: { end: number; open: OpenFence | null } | null = null;
  // Only the part's own reach is read: an answer of one 8 MB line must not
  // be scanned to its end for every part.
  const reach = text.slice(start, hardEnd);
  let lineStart = 0;
  let fence = open;
  for (;;) {
    const lineBreak = reach.indexOf('\n', lineStart);
    if (lineBreak === -1) break;
    const line = reach.slice(lineStart, lineBreak);
    fence = afterLine(line, fence);
    const end = start + lineBreak + 1;
    if (end >= floor) {
      anyLine = { end, open: fence };
      if (fence === null) {
        outside = { end, open: null };
        if (line.trim() === '') blank = { end, open: null };
      }
    }
    lineStart = lineBreak + 1;
  }
  const cut = blank ?? outside ?? anyLine;
  if (cut !== null) return cut;
  const space = start + reach.lastIndexOf(' ');
  if (space >= floor) return { end: space + 1, open: fence };
  const code = text.charCodeAt(hardEnd - 1);
  return { end: code >= 0xd800 && code <= 0xdbff ? hardEnd - 1 : hardEnd, open: fence };
}

/**
 * The first `count` parts of the text, and how many characters they leave
 * out. Put together the parts are the text; `shown` holds each part as it is
 * read, a part that starts inside a code block led by that block's opening line.
 */
export function answerParts(text: string, count: number, limit = AnswerPartChars): { parts: string[]; shown: string[]; hiddenChars: number } {
  const parts: string[] = [];
  const shown: string[] = [];
  let start = 0;
  let open: OpenFence | null = null;
  while (parts.length < count && start < text.length) {
    const cut = partEnd(text, start, limit, open);
    const part = text.slice(start, cut.end);
    parts.push(part);
    shown.push(open === null ? part : `${open.opener}\n${part}`);
    start = cut.end;
    open = cut.open;
  }
  return { parts, shown, hiddenChars: text.length - start };
}
