import { useEffect, useLayoutEffect, useRef, useState } from 'preact/hooks';
import { createAskSession, IdleAskState, type AskInputs, type AskSession, type AskState } from './askSession';

/**
 * One ask session per shown Ask view. The session reads the latest inputs at
 * each question, restores the kept recent questions when the view opens, and
 * is closed when the view is left, so a late reply is dropped with the
 * view's state.
 */
export function useAskSession(inputs: AskInputs): [AskState, AskSession] {
  const [state, setState] = useState<AskState>(IdleAskState);
  const inputsRef = useRef(inputs);
  useLayoutEffect(() => {
    inputsRef.current = inputs;
  });
  const [session] = useState(() => createAskSession(() => inputsRef.current, setState));
  useEffect(() => {
    void session.restoreRecent();
    return () => session.close();
  }, [session]);
  return [state, session];
}
