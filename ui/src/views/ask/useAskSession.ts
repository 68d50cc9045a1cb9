import { useEffect, useLayoutEffect, useRef, useState } from 'preact/hooks';
import { createAskSession, DefaultAskRequests, IdleAskState, type AskInputs, type AskRequests, type AskSession, type AskState } from './askSession';
import { useFrameText } from './useFrameText';

/**
 * One ask session per shown Ask view. The session reads the latest inputs at
 * each question, brings back the conversation open last time when the view
 * opens, and is closed when the view is left, so a late reply is dropped
 * with the view's state. Beside the state, the streaming answer's text, at
 * most one change per frame.
 */
export function useAskSession(inputs: AskInputs, requests: AskRequests = DefaultAskRequests): [AskState, AskSession, string] {
  const [state, setState] = useState<AskState>(IdleAskState);
  const [streamText, pushText] = useFrameText();
  const inputsRef = useRef(inputs);
  useLayoutEffect(() => {
    inputsRef.current = inputs;
  });
  const [session] = useState(() => createAskSession(() => inputsRef.current, setState, requests, pushText));
  useEffect(() => {
    void session.restore();
    return () => session.close();
  }, [session]);
  return [state, session, streamText];
}
