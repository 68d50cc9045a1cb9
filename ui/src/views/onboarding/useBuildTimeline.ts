import { useEffect, useRef, useState } from 'preact/hooks';
import { BuildStages, HandOffMs } from './BuildStages';

/**
 * Runs the walk-through on its timers and returns how many steps it has
 * passed (0 to 5). 1.4 s after the last, `onDone` is called once with what
 * `handOff` gives then. Leaving the view cancels whichever timer is pending,
 * so a view left early never hands off.
 */
export function useBuildTimeline(onDone: (count?: number) => void, handOff: () => number | undefined): number {
  const [completed, setCompleted] = useState(0);
  const latestRef = useRef({ onDone, handOff });
  useEffect(() => {
    latestRef.current = { onDone, handOff };
  }, [onDone, handOff]);

  useEffect(() => {
    const timer =
      completed < BuildStages.length
        ? setTimeout(() => setCompleted(completed + 1), BuildStages[completed].durationMs)
        : setTimeout(() => latestRef.current.onDone(latestRef.current.handOff()), HandOffMs);
    return () => clearTimeout(timer);
  }, [completed]);

  return completed;
}
