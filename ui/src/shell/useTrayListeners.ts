import { BriefingNoticeClickedEvent } from '../host/door';
import { syncConnector } from '../services/memoryService';
import { useHostEvent } from '../host/useHostEvent';
import type { ViewId } from '../model';

/**
 * Listens for the tray menu's three events, and for a click on the desktop
 * notice of a new briefing. The sync posts to the service
 * address and tenant of the moment it is chosen, so a change of either
 * needs no new registration.
 */
export function useTrayListeners(apiBase: string, tenantId: string, open: (view: ViewId) => void) {
  useHostEvent('tray://ask', () => open('ask'));
  useHostEvent('tray://briefing', () => open('briefing'));
  useHostEvent(BriefingNoticeClickedEvent, () => open('briefing'));
  // Fire and forget: no time-out, and nothing is shown whatever happens.
  useHostEvent('tray://sync', () => void syncConnector({ apiBase, tenantId }, 'google-drive'));
}
