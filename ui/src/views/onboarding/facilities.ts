// The two desktop facilities the Sources view uses, the folder picker and the
// system browser, reached through the host door like everything else.
import { hostPresent, openAddress, pickFolders } from '../../api';
import type { HostResult } from '../../model';

export type FolderChoice =
  | { kind: 'chosen'; paths: string[] }
  | { kind: 'cancelled' }
  /** The page runs outside the program, where there is no picker. */
  | { kind: 'unavailable' }
  /** The host could not show the picker; `reason` is its own word. */
  | { kind: 'failed'; reason: string };

export async function chooseFolders(): Promise<FolderChoice> {
  if (!hostPresent()) return { kind: 'unavailable' };
  const picked = await pickFolders('Choose folders for Local Folders');
  if (!picked.ok) return { kind: 'failed', reason: picked.error };
  return picked.value.length === 0 ? { kind: 'cancelled' } : { kind: 'chosen', paths: picked.value };
}

/**
 * Shows an address in the system browser. Outside the program, and when the
 * host cannot open it, the address opens in a new browsing context of the
 * document instead, cut off from this window (inside the program that, too,
 * goes to the system); the host's reason then comes back for the user.
 */
export async function openInBrowser(address: string): Promise<HostResult<null>> {
  if (!hostPresent()) {
    openInNewContext(address);
    return { ok: true, value: null };
  }
  const opened = await openAddress(address);
  if (!opened.ok) openInNewContext(address);
  return opened;
}

function openInNewContext(address: string): void {
  window.open(address, '_blank', 'noopener,noreferrer');
}
