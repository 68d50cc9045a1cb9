import { Palette } from '../../theme/palette';
import { PrimaryButton } from '../../widgets/PrimaryButton';
import { useTexts } from '../../texts/texts';

interface SaveBarProps {
  dirty: boolean;
  saved: boolean;
  /** The host's reason when the latest save failed. */
  saveError: string | null;
  onSave: () => void;
}

// Fixed at the bottom centre of the window. Out of view it is also hidden,
// once the slide has ended, so its button cannot be reached by Tab.
export function SaveBar({ dirty, saved, saveError, onSave }: SaveBarProps) {
  const T = useTexts();
  const shown = dirty || saved;
  const failed = saveError !== null && !saved;
  return (
    <div
      data-save-bar
      data-shown={shown}
      style={{
        position: 'fixed',
        left: '50%',
        bottom: 20,
        width: 340,
        maxWidth: 'calc(100vw - 24px)',
        zIndex: 80,
        display: 'flex',
        alignItems: 'center',
        gap: 12,
        padding: '10px 10px 10px 16px',
        borderRadius: 12,
        border: '1px solid',
        borderColor: failed ? Palette.roseBd : Palette.lineL,
        background: failed ? `linear-gradient(${Palette.roseDim}, ${Palette.roseDim}) ${Palette.bg2}` : Palette.bg2,
        boxShadow: '0 18px 50px rgba(0,0,0,0.55)',
        transform: `translateX(-50%) translateY(${shown ? '0' : '120%'})`,
        visibility: shown ? 'visible' : 'hidden',
        transition: shown ? 'transform .3s ease, visibility 0s' : 'transform .3s ease, visibility 0s linear .3s',
      }}
    >
      {/* Both regions are always there, so what arrives in them is announced:
          the state politely, a failure at once. */}
      <div style={{ flex: 1, minWidth: 0, fontSize: 12.5, lineHeight: 1.5 }}>
        <div role="status">
          {saved ? (
            <span style={{ color: Palette.jade, fontWeight: 600 }}>{T.t('settings.saved')}</span>
          ) : (
            !failed && <span style={{ color: Palette.ink2 }}>{T.t('settings.unsaved')}</span>
          )}
        </div>
        <div role="alert">{failed && <span style={{ color: Palette.rose, overflowWrap: 'anywhere' }}>{T.t('settings.saveFailed', { reason: saveError ?? '' })}</span>}</div>
      </div>
      {!saved && (
        <PrimaryButton onClick={onSave} style={{ padding: '9px 16px', fontSize: 12.5, flexShrink: 0 }}>
          {T.t('settings.save')}
        </PrimaryButton>
      )}
    </div>
  );
}
