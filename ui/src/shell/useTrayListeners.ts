import { useEffect } from 'preact/hooks';
import { syncConnector } from '../api';
import type { Bridge } from '../bridge/loadBridge';
import type { UnlistenFn } from '../bridge/event';
import type { ViewId } from './types';

function removeQuietly(unlisten: UnlistenFn) {
  try {
    unlisten().catch(() => {});
  } catch {
    // A failed removal leaves nothing for us to do.
  }
}

/**
 * Listens for the tray menu's three events. The sync posts to the current
 * service address for the current tenant, so a change of either removes the
 * listeners and registers them again.
 */
export function useTrayListeners(listen: Bridge['listen'], apiBase: string, tenantId: string, open: (view: ViewId) => void) {
  useEffect(() => {
    const handlers: Array<[string, () => void]> = [
      ['tray://ask', () => open('ask')],
      ['tray://briefing', () => open('briefing')],
      // Fire and forget: no time-out, and nothing is shown whatever happens.
      ['tray://sync', () => void syncConnector({ apiBase, tenantId }, 'google-drive')],
    ];
    const registered: UnlistenFn[] = [];
    let removed = false;

    void (async () => {
      for (const [event, handler] of handlers) {
        let unlisten: UnlistenFn;
        try {
          unlisten = await listen(event, handler);
        } catch {
          continue;
        }
        // The removal overtook this registration: undo it now, so each event
        // keeps exactly one listener, and register nothing more.
        if (removed) {
          removeQuietly(unlisten);
          return;
        }
        registered.push(unlisten);
      }
    })();

    return () => {
      removed = true;
      registered.splice(0).forEach(removeQuietly);
    };
  }, [listen, apiBase, tenantId, open]);
}
