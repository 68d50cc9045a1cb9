import { Palette } from '../../theme/palette';

interface MeterProps {
  label: string;
  /** A whole percentage. */
  value: number;
  color: string;
}

export function Meter({ label, value, color }: MeterProps) {
  const filled = Math.min(100, Math.max(0, value));
  return (
    <div data-meter={label} style={{ flex: '1 1 100px', minWidth: 100 }}>
      <div style={{ display: 'flex', justifyContent: 'space-between', alignItems: 'baseline', gap: 8, fontFamily: Palette.mono, fontSize: 11 }}>
        <span style={{ color: Palette.ink2 }}>{label}</span>
        <span data-meter-value style={{ color, fontWeight: 500 }}>
          {value}%
        </span>
      </div>
      <div aria-hidden="true" style={{ height: 3, borderRadius: 2, background: Palette.bg4, marginTop: 6, overflow: 'hidden' }}>
        <div style={{ height: '100%', width: `${filled}%`, background: color, borderRadius: 2, transition: 'width .7s ease' }} />
      </div>
    </div>
  );
}
