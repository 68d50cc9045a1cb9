import { Palette } from '../../theme/palette';

interface ModeChipProps {
  label: string;
  note: string;
  selected: boolean;
  onSelect: () => void;
}

export function ModeChip({ label, note, selected, onSelect }: ModeChipProps) {
  return (
    <button
      type="button"
      aria-pressed={selected}
      onClick={onSelect}
      style={{
        minWidth: 128,
        display: 'flex',
        flexDirection: 'column',
        alignItems: 'flex-start',
        gap: 3,
        padding: '10px 14px',
        borderRadius: 10,
        border: `1px solid ${selected ? Palette.jade : Palette.line}`,
        background: selected ? Palette.jadeDim : Palette.bg2,
        textAlign: 'left',
      }}
    >
      <span style={{ fontSize: 13, fontWeight: 600, color: selected ? Palette.jade : Palette.ink1, fontFamily: Palette.sans }}>{label}</span>
      <span style={{ fontSize: 10, fontFamily: Palette.mono, color: selected ? Palette.ink1 : Palette.ink3 }}>{note}</span>
    </button>
  );
}
