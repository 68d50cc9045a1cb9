import type { CatalogSource, ConnectorState } from '../../model';
import { Palette } from '../../theme/palette';
import { SourceIcon } from '../../widgets/SourceIcon';
import { StatusDot } from '../../widgets/StatusDot';
import { useTexts, type Texts } from '../../texts/texts';
import { sourceLabel } from '../../model';
import { folderCountText } from '../shared/folderCount';

/** Local Folders has no record at the service: only the folders chosen on this device. */
export interface ChosenFolders {
  chosenFolders: number;
}

/** A source's record, or that the service is being asked, or that it gave no answer. */
export type RowState = ConnectorState | ChosenFolders | 'checking' | 'unknown';

const isChosenFolders = (state: RowState | undefined): state is ChosenFolders => typeof state === 'object' && 'chosenFolders' in state;

function foldersText(count: number, T: Texts): string {
  return count === 0 ? T.t('settings.sources.noneChosen') : folderCountText(count, T);
}

interface SourceRowProps {
  source: CatalogSource;
  /** Undefined for a source that has no record to ask for: not connected. */
  state: RowState | undefined;
}

function statusText(state: RowState | undefined, connected: boolean, T: Texts): string {
  if (state === 'checking') return T.t('settings.sources.checking');
  if (isChosenFolders(state)) return foldersText(state.chosenFolders, T);
  // Nothing known is said as nothing, not as "Not connected".
  if (state === 'unknown') return '—';
  return T.t(connected ? 'settings.sources.connected' : 'settings.sources.notConnected');
}

const unknownWhy = (source: CatalogSource, T: Texts) =>
  T.t(source.id === 'local_folders' ? 'settings.sources.foldersUnreadable' : 'settings.sources.serviceSilent');

export function SourceRow({ source, state }: SourceRowProps) {
  const T = useTexts();
  const record = typeof state === 'object' && !isChosenFolders(state) ? state : undefined;
  // A source still to come cannot be connected, whatever a record says.
  const connected = !source.soon && (record?.connected === true || (isChosenFolders(state) && state.chosenFolders > 0));
  return (
    <li style={{ display: 'flex', alignItems: 'center', gap: 12, padding: '9px 0', borderBottom: `1px solid ${Palette.line}` }}>
      <SourceIcon id={source.id} size={17} color={connected ? Palette[source.color] : Palette.ink3} />
      <div style={{ flex: 1, minWidth: 0, display: 'flex', alignItems: 'baseline', gap: 8, flexWrap: 'wrap' }}>
        <span style={{ fontSize: 13, color: connected ? Palette.ink0 : Palette.ink2 }}>{sourceLabel(source, T)}</span>
        {connected && record?.lastSync && (
          <span style={{ fontSize: 10.5, fontFamily: Palette.mono, color: Palette.ink3 }}>{T.t('settings.sources.synced', { ago: record.lastSync })}</span>
        )}
      </div>
      {source.soon ? (
        <span
          style={{
            fontSize: 8.5,
            fontWeight: 700,
            fontFamily: Palette.mono,
            letterSpacing: '0.1em',
            color: Palette.ink3,
            background: Palette.bg3,
            padding: '2px 7px',
            borderRadius: 12,
          }}
        >
          {T.t('settings.sources.soon')}
        </span>
      ) : (
        <span
          data-row-status
          title={state === 'unknown' ? unknownWhy(source, T) : undefined}
          style={{ display: 'inline-flex', alignItems: 'center', gap: 6, fontSize: 11, fontFamily: Palette.mono, color: connected ? Palette.jade : Palette.ink3 }}
        >
          <StatusDot color={connected ? Palette.jade : Palette.ink3} />
          {statusText(state, connected, T)}
        </span>
      )}
    </li>
  );
}
