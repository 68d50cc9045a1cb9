import { useEffect, useRef, useState } from 'preact/hooks';
import { copyText, type ClipboardPlaces } from './copyAnswer';

/** How long "Copied" stays; a failure stays until the next copy. */
export const CopiedShownMs = 2_000;

export type CopyState = 'idle' | 'copied' | 'failed';

/**
 * Copies `text` on request and says how it went. Only the latest copy's
 * outcome counts, and none arrives once the card has gone.
 */
export function useCopyAnswer(text: string, places?: ClipboardPlaces): [CopyState, () => void] {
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
    void copyText(text, places).then((copied) => {
      if (attempt !== latestRef.current) return;
      setState(copied ? 'copied' : 'failed');
      if (copied) timerRef.current = setTimeout(() => setState('idle'), CopiedShownMs);
    });
  };

  return [state, copy];
}
