import { useCallback, useEffect, useRef, useState } from 'preact/hooks';

export const ToastMs = 3_600;

export interface Toast {
  msg: string;
  tone: 'ok' | 'err';
}

/**
 * One toast at a time: raising one replaces the one shown, and 3.6 s after
 * each raise its timer clears whatever toast is shown then. Timers die with
 * the view.
 */
export function useToast(): [Toast | null, (msg: string, tone?: Toast['tone']) => void] {
  const [toast, setToast] = useState<Toast | null>(null);
  const timers = useRef(new Set<ReturnType<typeof setTimeout>>());

  useEffect(() => {
    const pending = timers.current;
    return () => {
      for (const timer of pending) clearTimeout(timer);
      pending.clear();
    };
  }, []);

  const raise = useCallback((msg: string, tone: Toast['tone'] = 'ok') => {
    setToast({ msg, tone });
    const timer = setTimeout(() => {
      timers.current.delete(timer);
      setToast(null);
    }, ToastMs);
    timers.current.add(timer);
  }, []);

  return [toast, raise];
}
