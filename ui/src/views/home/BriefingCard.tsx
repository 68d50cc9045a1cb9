import { useTexts } from '../../texts/texts';
import { Palette } from '../../theme/palette';

export function BriefingCard({ onBriefing }: { onBriefing: () => void }) {
  const T = useTexts();
  return (
    <button
      type="button"
      onClick={onBriefing}
      style={{
        display: 'flex',
        alignItems: 'center',
        gap: 12,
        width: '100%',
        padding: '16px 18px',
        background: Palette.bg2,
        border: `1px solid ${Palette.jadeBd}`,
        borderRadius: 13,
        textAlign: 'left',
      }}
    >
      <span style={{ flex: 1, minWidth: 0 }}>
        <span style={{ display: 'block', fontFamily: Palette.disp, fontWeight: 700, fontSize: 14, color: Palette.ink0, marginBottom: 5 }}>
          {T.t('home.briefingTitle')}
        </span>
        <span style={{ display: 'block', fontSize: 11, color: Palette.ink2, lineHeight: 1.5, fontFamily: Palette.sans }}>
          {T.t('home.briefingSections')}
        </span>
      </span>
      <span aria-hidden="true" style={{ color: Palette.jade, fontSize: 16 }}>
        →
      </span>
    </button>
  );
}
