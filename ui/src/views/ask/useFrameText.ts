import { useCallback, useEffect, useRef, useState } from 'preact/hooks';

/**
 * Text that arrives faster than it is worth drawing (a streamed answer):
 * `push` takes each new whole text, and the component re-renders with the
 * latest at most once per animation frame. An empty text is taken at once,
 * so a new answer never starts with the last one's words.
 */
export function useFrameText(): [string, (text: string) => void] {
  const [text, setText] = useState('');
  const latestRef = useRef('');
  const frameRef = useRef<number | null>(null);

  useEffect(
    () => () => {
      if (frameRef.current !== null) cancelAnimationFrame(frameRef.current);
      frameRef.current = null;
    },
    [],
  );

  const push = useCallback((next: string) => {
    latestRef.current = next;
    if (next === '') {
      if (frameRef.current !== null) cancelAnimationFrame(frameRef.current);
      frameRef.current = null;
      setText('');
      return;
    }
    if (frameRef.current !== null) return;
    frameRef.current = requestAnimationFrame(() => {
      frameRef.current = null;
      setText(latestRef.current);
    });
  }, []);

  return [text, push];
}
