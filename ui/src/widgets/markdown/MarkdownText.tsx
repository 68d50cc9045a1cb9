// Stand-in: the text as it stands, until the Markdown renderer lands.
export interface MarkdownTextProps {
  /** The answer's text as the service or provider sent it (Markdown or plain prose). */
  text: string;
  /** While a streamed answer grows. */
  streaming?: boolean;
}

export function MarkdownText({ text, streaming }: MarkdownTextProps) {
  return (
    <div data-markdown-text data-streaming={streaming ? 'true' : undefined} style={{ whiteSpace: 'pre-wrap', overflowWrap: 'anywhere' }}>
      {text}
    </div>
  );
}
