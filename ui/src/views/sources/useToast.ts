import { useCallback, useEffect, useRef, useState } from 'preact/hooks';

export const ToastMs = 3_600;

export interface Toast {
  msg: string;
  tone: 'ok' | 'err';
}

/**
 * One toast at a time: raising one replaces the one shown and starts its own
 * 3.6 s. The timer of a toast that was replaced is dropped, or it would clear
 * its successor early. The timer dies with the view.
 */
export function useToast(): [Toast | null, (msg: string, tone?: Toast['tone']) => void] {
  const [toast, setToast] = useState<Toast | null>(null);
  const timerRef = useRef<ReturnType<typeof setTimeout> | null>(null);

  useEffect(
    () => () => {
      if (timerRef.current !== null) clearTimeout(timerRef.current);
      timerRef.current = null;
    },
    [],
  );

  const raise = useCallback((msg: string, tone: Toast['tone'] = 'ok') => {
    setToast({ msg, tone });
    if (timerRef.current !== null) clearTimeout(timerRef.current);
    timerRef.current = setTimeout(() => {
      timerRef.current = null;
      setToast(null);
    }, ToastMs);
  }, []);

  return [toast, raise];
}
