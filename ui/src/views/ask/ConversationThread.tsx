// The conversation so far, oldest first: each question above its answer,
// each answer with its own origin, sources and meters.

import { useEffect, useRef, useState } from 'preact/hooks';
import { Palette } from '../../theme/palette';
import { AnswerCard } from './AnswerCard';
import type { ShownTurn, ThreadTurn } from './keptAnswer';
import { UnansweredTurn } from './UnansweredTurn';
import { useTexts } from '../../texts/texts';

// A long conversation opens on its latest turns, the ones next to the input;
// the earlier ones come a page at a time when asked for, so a thread of
// hundreds of turns opens as fast as a short one and holds only what is read.
export const LatestTurnsShown = 20;
export const EarlierTurnsPage = 50;

/** Where the turns on screen begin: the latest few, or earlier to hold the turn to bring into view. */
function firstShown(turns: readonly ThreadTurn[], shownTurn: ShownTurn | null, from: number): number {
  const wanted = shownTurn === null ? -1 : turns.findIndex((turn) => turn.key === shownTurn.key);
  return Math.max(0, Math.min(from, wanted === -1 ? from : wanted));
}

interface ConversationThreadProps {
  turns: readonly ThreadTurn[];
  shownTurn: ShownTurn | null;
  onAsk: (question: string) => void;
}

export function ConversationThread({ turns, shownTurn, onAsk }: ConversationThreadProps) {
  const T = useTexts();
  const listRef = useRef<HTMLDivElement>(null);
  // Counted from the end, so turns asked meanwhile do not push the earliest shown one away.
  const conversation = turns[0]?.key ?? null;
  const [hidden, setHidden] = useState({ conversation, fromEnd: LatestTurnsShown });
  const fromEnd = hidden.conversation === conversation ? hidden.fromEnd : LatestTurnsShown;
  const start = firstShown(turns, shownTurn, Math.max(0, turns.length - fromEnd));
  // The turn that was first on screen stays where the reader was once earlier ones come above it.
  const keepInViewRef = useRef<string | null>(null);
  useEffect(() => {
    const key = keepInViewRef.current;
    keepInViewRef.current = null;
    if (key === null) return;
    const turn = [...(listRef.current?.querySelectorAll<HTMLElement>('[data-turn-key]') ?? [])].find((element) => element.dataset.turnKey === key);
    if (turn && typeof turn.scrollIntoView === 'function') turn.scrollIntoView({ block: 'start' });
  }, [start]);

  useEffect(() => {
    if (shownTurn === null) return;
    const turn = [...(listRef.current?.querySelectorAll<HTMLElement>('[data-turn-key]') ?? [])].find((element) => element.dataset.turnKey === shownTurn.key);
    if (!turn) return;
    // jsdom lays nothing out, and has no scrolling to do.
    if (typeof turn.scrollIntoView === 'function') turn.scrollIntoView({ block: 'start' });
    if (shownTurn.focus) turn.focus({ preventScroll: true });
  }, [shownTurn]);

  if (turns.length === 0) return null;
  // Only the latest answer's follow-ups are offered: the older ones have been moved past.
  const last = turns.length - 1;
  const earlier = Math.min(start, EarlierTurnsPage);
  return (
    <div ref={listRef} data-thread style={{ display: 'flex', flexDirection: 'column', gap: 16, marginBottom: 16 }}>
      {start > 0 && (
        <button
          type="button"
          data-earlier-turns
          onClick={() => {
            keepInViewRef.current = turns[start].key;
            setHidden({ conversation, fromEnd: turns.length - start + earlier });
          }}
          style={{
            alignSelf: 'center',
            fontFamily: Palette.mono,
            fontSize: 11,
            color: Palette.ink1,
            border: `1px solid ${Palette.lineL}`,
            borderRadius: 8,
            padding: '6px 14px',
          }}
        >
          {T.plural('ask.earlierTurns', earlier)}
          {start > earlier && <span style={{ color: Palette.ink2 }}>{` · ${start} in all`}</span>}
        </button>
      )}
      {turns.slice(start).map((turn, offset) => {
        const index = start + offset;
        return turn.answer === null ? (
          <UnansweredTurn key={turn.key} turnKey={turn.key} question={turn.question} onAsk={onAsk} />
        ) : (
          <AnswerCard
            key={turn.key}
            turnKey={turn.key}
            question={turn.question}
            answer={index === last ? turn.answer : { ...turn.answer, followups: [] }}
            ending={turn.ending}
            onAsk={onAsk}
          />
        );
      })}
    </div>
  );
}
