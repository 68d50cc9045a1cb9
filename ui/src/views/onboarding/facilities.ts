// The two host facilities the Sources view uses: the folder picker and the
// system browser. Each client module is loaded on first use, so it stays a
// chunk of its own; outside the host both reject, which comes back as a value.

export type FolderChoice = { kind: 'chosen'; paths: string[] } | { kind: 'cancelled' } | { kind: 'unavailable' };

export async function chooseFolders(): Promise<FolderChoice> {
  try {
    const dialog = await import('../../bridge/dialog');
    const picked = await dialog.open({ directory: true, multiple: true, title: 'Choose folders for Quorix to watch' });
    const paths = picked === null ? [] : Array.isArray(picked) ? picked : [picked];
    return paths.length === 0 ? { kind: 'cancelled' } : { kind: 'chosen', paths };
  } catch {
    return { kind: 'unavailable' };
  }
}

/**
 * Shows an address in the system browser; when the host cannot, in a new
 * browsing context of the document, cut off from this window.
 */
export async function openInBrowser(address: string): Promise<void> {
  try {
    const shell = await import('../../bridge/shell');
    await shell.open(address);
  } catch {
    window.open(address, '_blank', 'noopener,noreferrer');
  }
}
