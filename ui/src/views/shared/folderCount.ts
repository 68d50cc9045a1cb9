// How many folders are chosen for Local Folders, said the same way in the
// Sources view and in Settings.

/** "1 folder chosen", "3 folders chosen". */
export function folderCountText(count: number): string {
  return count === 1 ? '1 folder chosen' : `${count} folders chosen`;
}
