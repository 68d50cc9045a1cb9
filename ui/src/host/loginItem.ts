// Starting the program at login, through the host's login item (an XDG
// autostart entry). It belongs to this device: a reset leaves it alone.
import type { HostResult } from '../model';
import { callHost } from './door';

async function settleEnabled(name: string, args: Record<string, unknown>): Promise<HostResult<boolean>> {
  const answer = await callHost(name, args);
  if (!answer.ok) return answer;
  const enabled = (answer.value as { enabled?: unknown } | null)?.enabled;
  if (typeof enabled === 'boolean') return { ok: true, value: enabled };
  return { ok: false, error: `${name} answered without saying whether Quorix starts at login` };
}

/** Whether Quorix starts when the user logs in. */
export function loginItemStatus(): Promise<HostResult<boolean>> {
  return settleEnabled('login_item_status', {});
}

/** Writes or removes the login item; settles with what now holds. */
export function setLoginItem(enabled: boolean): Promise<HostResult<boolean>> {
  return settleEnabled('set_login_item', { enabled });
}
