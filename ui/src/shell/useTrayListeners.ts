import { useEffect } from 'preact/hooks';
import { listenToHost, syncConnector, type HostUnlisten } from '../api';
import type { ViewId } from './types';

/**
 * Listens for the tray menu's three events. The sync posts to the current
 * service address for the current tenant, so a change of either removes the
 * listeners and registers them again. A registration the host refuses (or a
 * page with no host) leaves that event without a listener; a failed removal
 * leaves nothing for the page to do.
 */
export function useTrayListeners(apiBase: string, tenantId: string, open: (view: ViewId) => void) {
  useEffect(() => {
    const handlers: Array<[string, () => void]> = [
      ['tray://ask', () => open('ask')],
      ['tray://briefing', () => open('briefing')],
      // Fire and forget: no time-out, and nothing is shown whatever happens.
      ['tray://sync', () => void syncConnector({ apiBase, tenantId }, 'google-drive')],
    ];
    const registered: HostUnlisten[] = [];
    let removed = false;

    void (async () => {
      for (const [event, handler] of handlers) {
        const listening = await listenToHost(event, handler);
        if (!listening.ok) continue;
        // The removal overtook this registration: undo it now, so each event
        // keeps exactly one listener, and register nothing more.
        if (removed) {
          void listening.value();
          return;
        }
        registered.push(listening.value);
      }
    })();

    return () => {
      removed = true;
      registered.splice(0).forEach((unlisten) => void unlisten());
    };
  }, [apiBase, tenantId, open]);
}
