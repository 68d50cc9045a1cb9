import { Palette } from '../../theme/palette';

interface StatTileProps {
  label: string;
  value: string;
  color: string;
  sub?: string;
}

// The value itself stays ink0; only the line along the top carries the colour.
export function StatTile({ label, value, color, sub }: StatTileProps) {
  return (
    <div
      data-stat={label}
      style={{
        position: 'relative',
        overflow: 'hidden',
        background: Palette.bg2,
        border: `1px solid ${Palette.line}`,
        borderRadius: 12,
        padding: '16px 16px 14px',
        minWidth: 0,
      }}
    >
      <div data-accent style={{ position: 'absolute', top: 0, left: 0, right: 0, height: 2, background: `linear-gradient(90deg, ${color}, transparent)` }} />
      <div style={{ fontSize: 9.5, fontFamily: Palette.mono, color: Palette.ink3, textTransform: 'uppercase', letterSpacing: '0.12em', marginBottom: 8 }}>
        {label}
      </div>
      <div style={{ fontSize: 24, fontWeight: 800, fontFamily: Palette.disp, color: Palette.ink0, letterSpacing: '-0.02em', overflowWrap: 'anywhere' }}>
        {value}
      </div>
      {sub && <div style={{ fontSize: 9.5, fontFamily: Palette.mono, color: Palette.ink3, marginTop: 4 }}>{sub}</div>}
    </div>
  );
}
