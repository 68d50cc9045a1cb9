import { useEffect, useState } from 'preact/hooks';
import { quickAskStatus, QuickAskStatusEvent, readQuickAskStatus, type QuickAskStatus } from '../host/door';
import { useHostEvent } from '../host/useHostEvent';

/**
 * The global "Quick ask" keys as the host reports them: asked once, then
 * kept up to date by its status events (the desktop answers later). Null
 * while unknown, and without a host.
 */
export function useQuickAskStatus(): [QuickAskStatus | null, (status: QuickAskStatus) => void] {
  const [status, setStatus] = useState<QuickAskStatus | null>(null);
  useHostEvent(QuickAskStatusEvent, (payload) => {
    const next = readQuickAskStatus(payload);
    if (next) setStatus(next);
  });
  // Asked after the listener's registration has gone out (the effects run in
  // order, and the host takes its calls in order), so no change falls
  // between the two; a status event heard first is the newer word.
  useEffect(() => {
    let left = false;
    void quickAskStatus().then((now) => {
      if (now.ok && !left) setStatus((known) => known ?? now.value);
    });
    return () => {
      left = true;
    };
  }, []);
  return [status, setStatus];
}
