import { Palette } from '../../theme/palette';

interface StatTileProps {
  /** Names the tile for tests and styles, whatever the language. */
  id: string;
  label: string;
  value: string;
  color: string;
  sub?: string;
}

// A long value (a count of many digits) is drawn smaller so it stays on one
// line in the narrowest tile, 147 px inside at a 900 px window: a grouped
// count in Sora at weight 800 takes about 0.53 em a character, so a font of
// OneLineBudget / characters px fits. Below 12 px it may wrap, inside the tile.
const OneLineBudget = 260;

function valueFontSize(value: string): number {
  return Math.max(12, Math.min(24, Math.floor(OneLineBudget / Math.max(1, value.length))));
}

// The value itself stays ink0; only the line along the top carries the colour.
export function StatTile({ id, label, value, color, sub }: StatTileProps) {
  return (
    <div
      data-stat={id}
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
      <div data-stat-value style={{ fontSize: valueFontSize(value), fontWeight: 800, fontFamily: Palette.disp, color: Palette.ink0, letterSpacing: '-0.02em', overflowWrap: 'anywhere' }}>
        {value}
      </div>
      {sub && <div style={{ fontSize: 9.5, fontFamily: Palette.mono, color: Palette.ink3, marginTop: 4 }}>{sub}</div>}
    </div>
  );
}
