import { useEffect, useState } from 'preact/hooks';
import { listenToHost, quickAskStatus, QuickAskStatusEvent, readQuickAskStatus, type HostUnlisten, type QuickAskStatus } from '../api';

/**
 * The global "Quick ask" keys as the host reports them: asked once, then
 * kept up to date by its status events (the desktop answers later). Null
 * while unknown, and without a host.
 */
export function useQuickAskStatus(): [QuickAskStatus | null, (status: QuickAskStatus) => void] {
  const [status, setStatus] = useState<QuickAskStatus | null>(null);
  useEffect(() => {
    const registered: HostUnlisten[] = [];
    let removed = false;
    void (async () => {
      const listening = await listenToHost(QuickAskStatusEvent, ({ payload }) => {
        const next = readQuickAskStatus(payload);
        if (next) setStatus(next);
      });
      if (listening.ok) {
        if (removed) void listening.value();
        else registered.push(listening.value);
      }
      // Asked after listening, so no change falls between the two.
      const now = await quickAskStatus();
      if (now.ok && !removed) setStatus((known) => known ?? now.value);
    })();
    return () => {
      removed = true;
      registered.splice(0).forEach((unlisten) => void unlisten());
    };
  }, []);
  return [status, setStatus];
}
