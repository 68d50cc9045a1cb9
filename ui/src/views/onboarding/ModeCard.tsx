import { Palette, tint } from '../../theme/palette';
import { ModeIcon } from './ModeIcon';
import type { ModeCard as ModeCardData } from './ModeCards';
import { useTexts } from '../../texts/texts';

interface ModeCardProps {
  card: ModeCardData;
  position: number;
  selected: boolean;
  onPress: () => void;
}

// A toggle button that tells assistive technology whether it is pressed; its
// name is its whole visible text, so what is read matches what is seen.
export function ModeCard({ card, position, selected, onPress }: ModeCardProps) {
  const T = useTexts();
  const accent = Palette[card.tagColor];
  return (
    <button
      type="button"
      aria-pressed={selected}
      onClick={onPress}
      style={{
        display: 'flex',
        flexDirection: 'column',
        alignItems: 'stretch',
        gap: 8,
        textAlign: 'left',
        padding: '22px 20px',
        borderRadius: 14,
        border: `1px solid ${selected ? accent : Palette.line}`,
        background: selected ? Palette.bg3 : Palette.bg2,
        boxShadow: selected ? `0 0 0 1px ${accent}, 0 16px 48px rgba(0,0,0,0.4)` : 'none',
        transform: selected ? 'translateY(-3px)' : 'none',
        // Not `all`: the keyboard's focus ring must show at once.
        transition: 'border-color .2s, background .2s, box-shadow .2s, transform .2s',
        animation: `fadeUp .5s ease ${0.08 + 0.06 * position}s both`,
        minWidth: 0,
      }}
    >
      <span style={{ display: 'flex', alignItems: 'center', justifyContent: 'space-between', marginBottom: 8, color: selected ? accent : Palette.ink3 }}>
        <ModeIcon mode={card.id} />
        <span
          style={{
            fontSize: 9,
            fontWeight: 700,
            letterSpacing: '0.1em',
            textTransform: 'uppercase',
            padding: '3px 9px',
            borderRadius: 20,
            border: `1px solid ${selected ? tint(accent, '50') : 'transparent'}`,
            background: selected ? tint(accent, '14') : Palette.bg3,
            color: selected ? accent : Palette.ink3,
            fontFamily: Palette.mono,
            whiteSpace: 'nowrap',
          }}
        >
          {T.t(card.tag)}
        </span>
      </span>
      <span
        style={{ fontSize: 16, fontWeight: 700, fontFamily: Palette.disp, letterSpacing: '-0.01em', color: selected ? Palette.ink0 : Palette.ink1 }}
      >
        {T.t(card.label)}
      </span>
      <span style={{ display: 'flex', flexDirection: 'column', gap: 8, flex: 1 }}>
        <span style={{ fontSize: 12.5, fontWeight: 600, color: selected ? accent : Palette.ink2 }}>{T.t(card.headline)}</span>
        <span style={{ fontSize: 12, lineHeight: 1.65, flex: 1, color: selected ? Palette.ink1 : Palette.ink3 }}>{T.t(card.description)}</span>
      </span>
      <span
        style={{
          display: 'flex',
          flexDirection: 'column',
          gap: 5,
          borderTop: `1px solid ${Palette.line}`,
          marginTop: 4,
          paddingTop: 12,
        }}
      >
        {card.points.map((point) => (
          <span key={point} style={{ fontSize: 11, fontFamily: Palette.mono, color: selected ? Palette.ink2 : Palette.ink3 }}>
            <span aria-hidden="true" style={{ color: selected ? accent : Palette.ink3 }}>
              ✓
            </span>{' '}
            {T.t(point)}
          </span>
        ))}
      </span>
    </button>
  );
}
