// The conversation so far, oldest first: each question above its answer,
// each answer with its own origin, sources and meters.

import { useEffect, useRef } from 'preact/hooks';
import { AnswerCard } from './AnswerCard';
import type { ShownTurn, ThreadTurn } from './keptAnswer';
import { UnansweredTurn } from './UnansweredTurn';

interface ConversationThreadProps {
  turns: readonly ThreadTurn[];
  shownTurn: ShownTurn | null;
  onAsk: (question: string) => void;
}

export function ConversationThread({ turns, shownTurn, onAsk }: ConversationThreadProps) {
  const listRef = useRef<HTMLDivElement>(null);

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
  return (
    <div ref={listRef} data-thread style={{ display: 'flex', flexDirection: 'column', gap: 16, marginBottom: 16 }}>
      {turns.map((turn, index) =>
        turn.answer === null ? (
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
        ),
      )}
    </div>
  );
}
