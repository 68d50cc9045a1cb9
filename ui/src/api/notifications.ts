// The desktop's notifications, through the host, which writes their words:
// the page says only how many items of a new briefing need attention.
import { invoke } from '../bridge';
import type { HostResult } from '../model';
import { errorText } from './host';

export async function notifyBriefingReady(attention: number): Promise<HostResult<null>> {
  try {
    await invoke('notify_briefing_ready', { attention: Math.max(0, Math.floor(attention)) });
    return { ok: true, value: null };
  } catch (reason) {
    return { ok: false, error: errorText(reason) };
  }
}

/** The host's event when the user clicks the briefing notice: open Briefing. */
export const BriefingNoticeClickedEvent = 'notification://briefing';
