import { Palette } from '../../theme/palette';

interface ProviderOptionProps {
  /** Unique in the page: the radio's id and the stem of its label's and note's. */
  id: string;
  name: string;
  label: string;
  note: string;
  checked: boolean;
  onSelect: () => void;
}

// A native radio, so the arrow keys move the choice as in any radio group;
// the card around it is its label, so a click anywhere on it chooses.
export function ProviderOption({ id, name, label, note, checked, onSelect }: ProviderOptionProps) {
  return (
    <label
      for={id}
      style={{
        flex: '1 1 150px',
        minWidth: 0,
        display: 'flex',
        alignItems: 'flex-start',
        gap: 10,
        padding: '10px 14px',
        borderRadius: 10,
        border: `1px solid ${checked ? Palette.jade : Palette.line}`,
        background: checked ? Palette.jadeDim : Palette.bg2,
        cursor: 'pointer',
      }}
    >
      <input
        id={id}
        type="radio"
        name={name}
        checked={checked}
        aria-labelledby={`${id}-label`}
        aria-describedby={`${id}-note`}
        onChange={onSelect}
        style={{ accentColor: Palette.jade, margin: '3px 0 0', flexShrink: 0 }}
      />
      <span style={{ display: 'flex', flexDirection: 'column', gap: 3, minWidth: 0 }}>
        <span id={`${id}-label`} style={{ fontSize: 13, fontWeight: 600, color: checked ? Palette.jade : Palette.ink1, fontFamily: Palette.sans }}>
          {label}
        </span>
        <span id={`${id}-note`} style={{ fontSize: 10, fontFamily: Palette.mono, color: checked ? Palette.ink1 : Palette.ink3 }}>
          {note}
        </span>
      </span>
    </label>
  );
}
