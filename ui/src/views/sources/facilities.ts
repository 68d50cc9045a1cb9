// The two desktop facilities the Sources view uses, the folder picker and the
// system browser for sign-ins, reached through the host door like everything else.
import { hostPresent, openSignInAddress, pickFolders } from '../../host/door';
import type { HostResult } from '../../model';

export type FolderChoice =
  | { kind: 'chosen'; paths: string[] }
  | { kind: 'cancelled' }
  /** The page runs outside the program, where there is no picker. */
  | { kind: 'unavailable' }
  /** The host could not show the picker; `reason` is its own word. */
  | { kind: 'failed'; reason: string };

export async function chooseFolders(title = 'Choose folders for Local Folders'): Promise<FolderChoice> {
  if (!hostPresent()) return { kind: 'unavailable' };
  const picked = await pickFolders(title);
  if (!picked.ok) return { kind: 'failed', reason: picked.error };
  return picked.value.length === 0 ? { kind: 'cancelled' } : { kind: 'chosen', paths: picked.value };
}

/** Whether an address is a web page: the only kind a sign-in may open. */
export function isWebAddress(address: string): boolean {
  try {
    const { protocol } = new URL(address);
    return protocol === 'http:' || protocol === 'https:';
  } catch {
    return false;
  }
}

/**
 * Shows a sign-in page from the memory service in the system browser. The
 * address is the service's word, so only a web page may open: a mailto:,
 * tel: or file address is refused here and again by the host, never handed
 * to another program. Outside the program the page opens in a new browsing
 * context of the document, cut off from this window.
 */
export async function openSignInPage(address: string): Promise<HostResult<null>> {
  if (!isWebAddress(address)) return { ok: false, error: 'the sign-in address is not a web page (only http and https open)' };
  if (!hostPresent()) {
    window.open(address, '_blank', 'noopener,noreferrer');
    return { ok: true, value: null };
  }
  return openSignInAddress(address);
}
