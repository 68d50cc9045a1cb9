import { Palette } from '../../../theme/palette';
import { ServiceText } from '../../../widgets/ServiceText';

/**
 * The marks as runs of the snippet: in order, inside it, not overlapping.
 * The host gives them, but a bad pair must not cut the text apart.
 */
export function markedRuns(snippet: string, marks: ReadonlyArray<readonly [number, number]>): Array<{ text: string; marked: boolean }> {
  const ordered = marks
    .filter(([start, end]) => Number.isInteger(start) && Number.isInteger(end))
    .map(([start, end]) => [Math.max(0, Math.min(start, snippet.length)), Math.max(0, Math.min(end, snippet.length))] as const)
    .filter(([start, end]) => end > start)
    .sort((a, b) => a[0] - b[0]);
  const runs: Array<{ text: string; marked: boolean }> = [];
  let at = 0;
  for (const [start, end] of ordered) {
    if (end <= at) continue;
    const from = Math.max(start, at);
    if (from > at) runs.push({ text: snippet.slice(at, from), marked: false });
    runs.push({ text: snippet.slice(from, end), marked: true });
    at = end;
  }
  if (at < snippet.length) runs.push({ text: snippet.slice(at), marked: false });
  return runs;
}

/** A search hit's passage, the words found set off. */
export function MarkedSnippet({ snippet, marks }: { snippet: string; marks: ReadonlyArray<readonly [number, number]> }) {
  return (
    <span data-snippet>
      {markedRuns(snippet, marks).map((run, index) =>
        run.marked ? (
          <mark key={index} style={{ background: Palette.jadeDim, color: Palette.jade, borderRadius: 3, padding: '0 1px' }}>
            <ServiceText text={run.text} />
          </mark>
        ) : (
          <ServiceText key={index} text={run.text} />
        ),
      )}
    </span>
  );
}
