// The one Markdown reader of the page. Answers come from the memory service
// and from AI providers, so nothing in them is trusted: raw HTML stays text,
// and the tokens are turned into elements by renderTokens, never into markup.
import MarkdownIt, { type Token } from 'markdown-it';
import { withoutDirectionControls } from '../serviceText';

const reader = new MarkdownIt('default', {
  html: false,
  // A single newline breaks the line, as the answers' plain prose always did.
  breaks: true,
  linkify: true,
  typographer: false,
});
// Addresses written out in full become links; bare names and mail addresses stay words.
reader.linkify.set({ fuzzyLink: false, fuzzyEmail: false, fuzzyIP: false });

export type { Token };

/**
 * The block tokens of a text, without the direction controls that could make
 * one part of it read as another (an override turns "exe.TXT" into "TXT.exe").
 */
export function parseMarkdown(text: string): Token[] {
  return reader.parse(withoutDirectionControls(text), {});
}
