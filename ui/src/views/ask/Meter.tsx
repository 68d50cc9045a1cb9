import { Palette } from '../../theme/palette';
import { useTexts } from '../../texts/texts';

interface MeterProps {
  /** Names the meter for tests and styles, whatever the language. */
  id: string;
  label: string;
  /** A whole percentage; null when the service sent none. */
  value: number | null;
  color: string;
}

/** A labelled bar; nothing at all for a figure that is absent or no percentage, rather than a bar clamped full or empty. */
export function Meter({ id, label, value, color }: MeterProps) {
  const T = useTexts();
  if (value === null || !(value >= 0 && value <= 100)) return null;
  return (
    <div data-meter={id} style={{ flex: '1 1 100px', minWidth: 100 }}>
      <div style={{ display: 'flex', flexWrap: 'wrap', justifyContent: 'space-between', alignItems: 'baseline', columnGap: 8, fontFamily: Palette.mono, fontSize: 11 }}>
        <span style={{ color: Palette.ink2 }}>{label}</span>
        <span data-meter-value style={{ color, fontWeight: 500 }}>
          {T.percent(value)}
        </span>
      </div>
      <div aria-hidden="true" style={{ height: 3, borderRadius: 2, background: Palette.bg4, marginTop: 6, overflow: 'hidden' }}>
        <div style={{ height: '100%', width: `${value}%`, background: color, borderRadius: 2, transition: 'width .7s ease' }} />
      </div>
    </div>
  );
}
