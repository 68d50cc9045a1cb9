// How an answer's Markdown looks inside the card: modest headings, code and
// tables that scroll sideways within the card rather than widen it.
import type { JSX } from 'preact';
import { Palette } from '../../theme/palette';

type Style = JSX.CSSProperties;

/** Heading sizes, h1 to h6: a card's answer never shouts over its question. */
export const HeadingPx = [17, 15.5, 14.5, 13.5, 13.5, 13.5] as const;

export const MarkdownStyles = {
  // Line breaks inside a block show as they came, as plain prose always did.
  root: { whiteSpace: 'pre-wrap', overflowWrap: 'anywhere' },
  heading: (level: number): Style => ({
    fontSize: HeadingPx[Math.min(Math.max(level, 1), 6) - 1],
    lineHeight: 1.5,
    fontWeight: level <= 4 ? 700 : 600,
    color: level <= 5 ? Palette.ink0 : Palette.ink1,
    letterSpacing: '-0.01em',
  }),
  list: { paddingInlineStart: '1.6em' },
  quote: { borderInlineStart: `3px solid ${Palette.lineL}`, paddingInlineStart: 12, color: Palette.ink2 },
  rule: { border: 'none', borderTop: `1px solid ${Palette.line}` },
  strong: { color: Palette.ink0, fontWeight: 700 },
  inlineCode: { fontFamily: Palette.mono, fontSize: '0.88em', color: Palette.ink0, background: Palette.bg3, borderRadius: 4, padding: '1px 5px' },
  codeBlock: {
    fontFamily: Palette.mono,
    fontSize: 12.5,
    lineHeight: 1.6,
    color: Palette.ink0,
    background: Palette.bg3,
    border: `1px solid ${Palette.line}`,
    borderRadius: 8,
    padding: '10px 12px',
    whiteSpace: 'pre',
    overflowWrap: 'normal',
    overflowX: 'auto',
  },
  tableBox: { overflowX: 'auto', maxWidth: '100%' },
  // Cells wrap at spaces; a long word widens the column and the box scrolls.
  table: { borderCollapse: 'collapse', fontSize: 13.5, lineHeight: 1.55, overflowWrap: 'normal' },
  cell: (header: boolean, align: string | null): Style => ({
    border: `1px solid ${Palette.line}`,
    padding: '6px 10px',
    verticalAlign: 'top',
    textAlign: align ?? 'start',
    ...(header ? { color: Palette.ink0, fontWeight: 600, background: Palette.bg3 } : {}),
  }),
  link: { color: Palette.jade, textDecoration: 'underline', textDecorationColor: Palette.jadeBd, textUnderlineOffset: 2, borderRadius: 3 },
  address: { color: Palette.ink2, fontFamily: Palette.mono, fontSize: '0.8em', textDecoration: 'none' },
  image: { color: Palette.sky },
  focusRing: (shown: boolean): Style => ({ outline: shown ? `2px solid ${Palette.jade}` : 'none', outlineOffset: 2 }),
} satisfies Record<string, Style | ((...args: never[]) => Style)>;

/** The space above a block: a blank line's height between blocks as prose had, less inside lists and under headings. */
export function blockGap(previous: string | null, parent: string | null): string | number {
  if (previous === null) return 0;
  if (parent === 'li' || parent === 'blockquote') return '0.6em';
  if (parent === 'ul' || parent === 'ol') return '0.3em';
  if (previous === 'heading') return '0.4em';
  return '1.8em';
}
