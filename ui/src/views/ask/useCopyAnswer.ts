import { useEffect, useRef, useState } from 'preact/hooks';
import { copyText, type ClipboardPlaces } from './copyAnswer';

/** How long "Copied" stays; a failure stays until the next copy. */
export const CopiedShownMs = 2_000;

export type CopyState = 'idle' | 'copied' | 'failed';

/**
 * Copies the text `textOf` gives on request and says how it went. The text
 * is made only then: an answer can run to megabytes, too much to rebuild on
 * every render. Only the latest copy's outcome counts, and none arrives once
 * the card has gone.
 */
export function useCopyAnswer(textOf: () => string, places?: ClipboardPlaces): [CopyState, () => void] {
  const [state, setState] = useState<CopyState>('idle');
  const latestRef = useRef(0);
  const timerRef = useRef<ReturnType<typeof setTimeout>>();

  useEffect(
    () => () => {
      latestRef.current = -1;
      clearTimeout(timerRef.current);
    },
    [],
  );

  const copy = () => {
    const attempt = ++latestRef.current;
    clearTimeout(timerRef.current);
    // Cleared first, so a second "Copied" is a change the live region announces.
    setState('idle');
    void copyText(textOf(), places).then((copied) => {
      if (attempt !== latestRef.current) return;
      setState(copied ? 'copied' : 'failed');
      if (copied) timerRef.current = setTimeout(() => setState('idle'), CopiedShownMs);
    });
  };

  return [state, copy];
}
