import type { JSX } from 'preact';
import { useMemo } from 'preact/hooks';
import { MarkdownStyles } from './markdownStyles';
import { parseMarkdown, type Token } from './parseMarkdown';
import { renderTokens } from './renderTokens';

export interface MarkdownTextProps {
  /** The answer's text as the service or provider sent it (Markdown or plain prose). */
  text: string;
  /** While a streamed answer grows: an unfinished last block is shown as it stands (no flicker of half-parsed syntax is required to be hidden). */
  streaming?: boolean;
}

/**
 * An answer's text read as Markdown and drawn as elements: headings, lists,
 * tables, code, quotes and links, but never an image, a script or any markup
 * of the sender's. Read once per text, so the same text draws again for free.
 */
export function MarkdownText({ text, streaming = false }: MarkdownTextProps): JSX.Element {
  // The same element each time for the same text: Preact then skips it
  // without a look, so a growing answer redraws only what changed.
  const blocks = useMemo(() => <Blocks tokens={parseMarkdown(text)} />, [text]);
  return (
    // While it grows, assistive technology waits for the whole answer rather than reading every frame.
    <div data-markdown aria-busy={streaming ? 'true' : undefined} style={MarkdownStyles.root}>
      {blocks}
    </div>
  );
}

function Blocks({ tokens }: { tokens: Token[] }) {
  return <>{renderTokens(tokens)}</>;
}
