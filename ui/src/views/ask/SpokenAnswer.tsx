import { useEffect, useRef, useState } from 'preact/hooks';
import type { TurnEnding } from '../../host/history';
import { VisuallyHidden } from '../../widgets/VisuallyHidden';
import { nextSpoken } from './spokenAnswer';
import { useTexts, type TextKey } from '../../texts/texts';

/** The answer being read out: its turn's key, its text so far, and how it ended once it has. */
export interface SpokenSource {
  key: string;
  text: string;
  ending: TurnEnding | null;
}

const EndingWords: Partial<Record<TurnEnding, TextKey>> = { stopped: 'ask.spokenStopped', 'broken-off': 'ask.brokeOff' };
// The last few parts stay in the region, so each new one is an addition.
const KeptParts = 3;

/**
 * A polite live region, out of sight, that receives the newest answer in
 * sentence-sized parts while it streams and the rest when it ends. The
 * answer drawn in the thread is not a live region itself.
 */
export function SpokenAnswer({ source }: { source: SpokenSource | null }) {
  const T = useTexts();
  const [parts, setParts] = useState<Array<{ id: number; text: string }>>([]);
  const spokenRef = useRef<{ key: string; upTo: number; ended: boolean } | null>(null);
  const idRef = useRef(0);

  const key = source?.key ?? null;
  const text = source?.text ?? '';
  const ending = source?.ending ?? null;
  useEffect(() => {
    if (key === null) return;
    const before = spokenRef.current?.key === key ? spokenRef.current : { key, upTo: 0, ended: false };
    if (before.ended) return;
    const done = ending !== null;
    const { say, upTo } = nextSpoken(text, before.upTo, done);
    spokenRef.current = { key, upTo, ended: done };
    const words = [say, ending !== null ? (EndingWords[ending] ? T.t(EndingWords[ending]) : '') : ''].filter((part) => part !== '').join(' ');
    if (words !== '') setParts((kept) => [...kept, { id: ++idRef.current, text: words }].slice(-KeptParts));
  }, [key, text, ending, T]);

  return (
    <VisuallyHidden>
      {/* Each part is clipped to the region's one pixel, as the region is. */}
      <div aria-live="polite" data-spoken-answer style={{ overflow: 'hidden' }}>
        {parts.map((part) => (
          <p key={part.id} style={{ overflow: 'hidden' }}>
            {part.text}
          </p>
        ))}
      </div>
    </VisuallyHidden>
  );
}
