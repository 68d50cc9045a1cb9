// A growing answer is read out to screen readers a sentence or more at a
// time, not word by word: each step hands on what has been completed since
// the last, and the rest once the answer has ended.

/** The most of one answer read out; the rest stays in the thread to read. */
export const MaxSpokenChars = 20_000;

// The end of a sentence: its mark and any closing quote or bracket, then
// white space; or the end of a line.
const SentenceEnd = /[.!?…]["'”’)\]]*\s+|\n+/g;

/** Where the completed sentences of `text` after `from` end, or `from` when none has. */
export function sentencesEnd(text: string, from: number): number {
  SentenceEnd.lastIndex = from;
  let end = from;
  for (let found = SentenceEnd.exec(text); found !== null; found = SentenceEnd.exec(text)) end = found.index + found[0].length;
  return end;
}

/** Markdown's marks read as words would be noise: they are left out of what is said. */
export function speakable(markdown: string): string {
  return markdown
    .replace(/!?\[([^\]]*)\]\([^)]*\)/g, '$1')
    .replace(/^\s{0,3}(#{1,6}|>|[-*+]|\d+[.)])\s+/gm, '')
    .replace(/[*_`~]+/g, '')
    .replace(/\s+/g, ' ')
    .trim();
}

/**
 * What to say next of an answer `text` of which the first `spoken`
 * characters have been said: the text and how far it then reaches.
 */
export function nextSpoken(text: string, spoken: number, done: boolean): { say: string; upTo: number } {
  const limit = Math.min(text.length, MaxSpokenChars);
  if (spoken >= limit) return { say: '', upTo: spoken };
  const upTo = done ? limit : Math.min(sentencesEnd(text, spoken), limit);
  return { say: speakable(text.slice(spoken, upTo)), upTo };
}
