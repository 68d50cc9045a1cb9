import { useRef } from 'preact/hooks';
import type { CatalogSource } from '../../model';
import { Palette } from '../../theme/palette';
import { withControlsShown } from '../../widgets/serviceText';
import { folderCountText } from '../shared/folderCount';
import { cardTitleId, SourceCardFrame, type CardStatus } from './SourceCardFrame';
import { useTexts } from '../../texts/texts';

interface LocalFoldersCardProps {
  source: CatalogSource;
  position: number;
  /** As this device keeps them; null until the host has said. */
  folders: string[] | null;
  /** Why the list shown is not (or may not be) what this device keeps. */
  failure: string | null;
  onChoose: () => void;
  onRemove: (folder: string) => void;
}


// A path as it is on disk, each control shown as a token, in its own
// isolated run: a newline cannot pass for a space, nor an override reverse it.
function FolderRow({ folder, onRemove }: { folder: string; onRemove: () => void }) {
  const T = useTexts();
  const shown = withControlsShown(folder);
  return (
    <li style={{ display: 'flex', alignItems: 'center', gap: 8, minWidth: 0 }}>
      <bdi
        data-folder-path
        title={shown}
        style={{ flex: 1, minWidth: 0, fontSize: 11, fontFamily: Palette.mono, color: Palette.ink1, overflowWrap: 'anywhere' }}
      >
        {shown}
      </bdi>
      <button
        type="button"
        aria-label={T.t('sources.folders.remove', { folder: shown })}
        onClick={onRemove}
        style={{ flexShrink: 0, fontSize: 10.5, fontFamily: Palette.mono, color: Palette.ink2, padding: '2px 6px', borderRadius: 6, border: `1px solid ${Palette.line}` }}
      >
        {T.t('sources.folders.removeShort')}
      </button>
    </li>
  );
}

// The folders are only chosen and kept on this device: nothing reads them
// or sends them anywhere, so the card says "chosen", never "connected".
export function LocalFoldersCard({ source, position, folders, failure, onChoose, onRemove }: LocalFoldersCardProps) {
  const T = useTexts();
  const count = folders?.length ?? 0;
  const chooseRef = useRef<HTMLButtonElement>(null);
  const status: CardStatus =
    folders === null
      ? { color: Palette.ink3, text: '—', pulse: false }
      : count === 0
        ? { color: Palette.ink3, text: T.t('sources.folders.noneChosen'), pulse: false }
        : { color: Palette.jade, text: folderCountText(count, T), pulse: false };

  return (
    <SourceCardFrame source={source} position={position} status={status} lit={count > 0} border={count > 0 ? Palette.jadeBd : Palette.line}>
      {count > 0 && (
        <>
          <ul aria-label={T.t('sources.folders.chosen')} style={{ listStyle: 'none', display: 'flex', flexDirection: 'column', gap: 4 }}>
            {folders?.map((folder) => (
              <FolderRow
                key={folder}
                folder={folder}
                onRemove={() => {
                  // Its row goes once the host has answered; the focus stays in the card.
                  chooseRef.current?.focus();
                  onRemove(folder);
                }}
              />
            ))}
          </ul>
          <p style={{ fontSize: 10.5, color: Palette.ink2, lineHeight: 1.5 }}>{T.t('sources.folders.kept')}</p>
        </>
      )}
      {failure !== null && <p style={{ fontSize: 11, color: Palette.rose, lineHeight: 1.5, overflowWrap: 'anywhere' }}>⚠ {failure}</p>}
      <button
        ref={chooseRef}
        type="button"
        aria-describedby={cardTitleId(source)}
        onClick={onChoose}
        style={{
          width: '100%',
          background: count > 0 ? 'none' : Palette.jade,
          color: count > 0 ? Palette.jade : Palette.bg0,
          border: count > 0 ? `1px solid ${Palette.jadeBd}` : 'none',
          borderRadius: 8,
          padding: '9px 14px',
          fontSize: 12.5,
          fontWeight: 700,
          fontFamily: Palette.sans,
        }}
      >
        {T.t(count > 0 ? 'sources.folders.add' : 'sources.folders.choose')}
      </button>
    </SourceCardFrame>
  );
}
