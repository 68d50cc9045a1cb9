// A very long answer is shown a part at a time. Laying out a few megabytes of
// wrapped text takes the web view seconds (8 MB: about five in Chromium), so
// the card shows the first part and adds the rest in parts on request. Each
// part is its own block, so adding one lays out only that one.

/** Characters in the first part, and about how many each further part adds. */
export const AnswerPartChars = 20_000;

/**
 * Where to end a part that may run to `limit`: after the last line break in
 * its second half, else after its last space there, else at `limit` itself,
 * never between the two halves of a surrogate pair.
 */
export function partEnd(text: string, start: number, limit: number): number {
  const hardEnd = start + limit;
  if (hardEnd >= text.length) return text.length;
  const floor = start + Math.floor(limit / 2);
  const lineBreak = text.lastIndexOf('\n', hardEnd - 1);
  if (lineBreak >= floor) return lineBreak + 1;
  const space = text.lastIndexOf(' ', hardEnd - 1);
  if (space >= floor) return space + 1;
  const code = text.charCodeAt(hardEnd - 1);
  return code >= 0xd800 && code <= 0xdbff ? hardEnd - 1 : hardEnd;
}

/** The first `count` parts of the text, and how many characters they leave out. */
export function answerParts(text: string, count: number, limit = AnswerPartChars): { parts: string[]; hiddenChars: number } {
  const parts: string[] = [];
  let start = 0;
  while (parts.length < count && start < text.length) {
    const end = partEnd(text, start, limit);
    parts.push(text.slice(start, end));
    start = end;
  }
  return { parts, hiddenChars: text.length - start };
}
