import { Palette } from '../../theme/palette';

interface RadioCardProps {
  /** Unique in the page: the radio's id and the stem of its label's and note's. */
  id: string;
  name: string;
  label: string;
  /** A line under the label; none for a choice its label says all of. */
  note?: string;
  /** The label's own language, where it differs from the page's (a language named in itself). */
  lang?: string;
  checked: boolean;
  onSelect: () => void;
}

// A native radio, so the arrow keys move the choice as in any radio group;
// the card around it is its label, so a click anywhere on it chooses. Cards
// with a note share the row's width; a label alone keeps its own.
export function RadioCard({ id, name, label, note, lang, checked, onSelect }: RadioCardProps) {
  return (
    <label
      for={id}
      style={{
        flex: note === undefined ? '0 0 auto' : '1 1 150px',
        minWidth: 0,
        display: 'flex',
        alignItems: note === undefined ? 'center' : 'flex-start',
        gap: 10,
        padding: note === undefined ? '9px 14px' : '10px 14px',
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
        aria-describedby={note === undefined ? undefined : `${id}-note`}
        onChange={onSelect}
        style={{ accentColor: Palette.jade, margin: note === undefined ? 0 : '3px 0 0', flexShrink: 0 }}
      />
      <span style={{ display: 'flex', flexDirection: 'column', gap: 3, minWidth: 0 }}>
        <span
          id={`${id}-label`}
          lang={lang}
          style={{
            fontSize: 13,
            fontWeight: 600,
            color: checked ? Palette.jade : Palette.ink1,
            fontFamily: Palette.sans,
            whiteSpace: note === undefined ? 'nowrap' : undefined,
          }}
        >
          {label}
        </span>
        {note !== undefined && (
          <span id={`${id}-note`} style={{ fontSize: 10, fontFamily: Palette.mono, color: checked ? Palette.ink1 : Palette.ink3 }}>
            {note}
          </span>
        )}
      </span>
    </label>
  );
}
