import { Palette } from '../../theme/palette';
import { useTexts } from '../../texts/texts';
import { LogoMark } from '../../widgets/LogoMark';

// The key cap is a label only: the button opens the Ask view, where the question is typed.
export function AskBar({ onAsk }: { onAsk: () => void }) {
  const T = useTexts();
  return (
    <button
      type="button"
      onClick={onAsk}
      style={{
        width: '100%',
        display: 'flex',
        alignItems: 'center',
        gap: 12,
        padding: '14px 16px',
        background: Palette.bg2,
        border: `1px solid ${Palette.line}`,
        borderRadius: 12,
        textAlign: 'left',
      }}
    >
      <LogoMark size={16} />
      <span style={{ flex: 1, fontSize: 14, color: Palette.ink3, fontFamily: Palette.sans }}>{T.t('home.askAnything')}</span>
      <kbd
        style={{
          fontFamily: Palette.mono,
          fontSize: 10,
          color: Palette.ink2,
          background: Palette.bg3,
          border: `1px solid ${Palette.line}`,
          borderRadius: 6,
          padding: '3px 7px',
        }}
      >
        {T.t('keys.enter')}
      </kbd>
    </button>
  );
}
