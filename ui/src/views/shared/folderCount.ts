// How many folders are chosen for Local Folders, said the same way in the
// Sources view and in Settings.
import type { Texts } from '../../texts/texts';

/** "1 folder chosen", "3 folders chosen". */
export function folderCountText(count: number, T: Texts): string {
  return T.plural('settings.sources.foldersChosen', count);
}
