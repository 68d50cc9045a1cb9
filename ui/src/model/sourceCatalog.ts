// The six knowledge sources, in display order. Only those with a connector
// slug (Google Drive and Gmail) talk to the memory service.
import type { PaletteKey } from '../theme/palette';
import type { TextKey, Texts } from '../texts/texts';

export interface CatalogSource {
  id: string;
  label: string;
  desc: string;
  color: PaletteKey;
  soon: boolean;
}

export const SourceCatalog: readonly CatalogSource[] = [
  { id: 'google_drive', label: 'Google Drive', desc: 'Docs, Sheets, Slides, and shared folders', color: 'sky', soon: false },
  { id: 'gmail', label: 'Gmail', desc: 'Email threads and attachments', color: 'rose', soon: false },
  { id: 'local_folders', label: 'Local Folders', desc: 'Files on this machine — always private', color: 'jade', soon: false },
  { id: 'slack', label: 'Slack', desc: 'Channels, threads, and files', color: 'gold', soon: true },
  { id: 'notion', label: 'Notion', desc: 'Pages, databases, and wikis', color: 'ink1', soon: true },
  { id: 'onedrive', label: 'Microsoft 365', desc: 'OneDrive and SharePoint documents', color: 'sky', soon: true },
];

// The words of each source in the shown language; the brands keep their names.
const SourceTexts: Record<string, { label: TextKey; desc: TextKey }> = {
  google_drive: { label: 'source.googleDrive', desc: 'source.googleDrive.desc' },
  gmail: { label: 'source.gmail', desc: 'source.gmail.desc' },
  local_folders: { label: 'source.localFolders', desc: 'source.localFolders.desc' },
  slack: { label: 'source.slack', desc: 'source.slack.desc' },
  notion: { label: 'source.notion', desc: 'source.notion.desc' },
  onedrive: { label: 'source.onedrive', desc: 'source.onedrive.desc' },
};

export const sourceLabel = (source: CatalogSource, texts: Texts) => (SourceTexts[source.id] ? texts.t(SourceTexts[source.id].label) : source.label);
export const sourceDesc = (source: CatalogSource, texts: Texts) => (SourceTexts[source.id] ? texts.t(SourceTexts[source.id].desc) : source.desc);

export function labelOf(id: string): string {
  return SourceCatalog.find((source) => source.id === id)?.label ?? id;
}
