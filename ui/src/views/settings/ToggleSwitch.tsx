import { Palette } from '../../theme/palette';

interface ToggleSwitchProps {
  id: string;
  on: boolean;
  describedBy?: string;
  onToggle: (on: boolean) => void;
}

// A checkbox drawn as a switch: it keeps the checkbox's keys (Space) and its
// label, and says "switch" to a screen reader. The knob is drawn over it and
// lets presses through.
export function ToggleSwitch({ id, on, describedBy, onToggle }: ToggleSwitchProps) {
  return (
    <span style={{ position: 'relative', display: 'inline-flex', width: 36, height: 20, flexShrink: 0 }}>
      <input
        id={id}
        type="checkbox"
        role="switch"
        checked={on}
        aria-describedby={describedBy}
        onChange={(event) => onToggle(event.currentTarget.checked)}
        style={{
          appearance: 'none',
          WebkitAppearance: 'none',
          margin: 0,
          width: 36,
          height: 20,
          borderRadius: 10,
          cursor: 'pointer',
          background: on ? Palette.jadeDim : Palette.bg4,
          border: `1px solid ${on ? Palette.jade : Palette.lineL}`,
          transition: 'background .15s, border-color .15s',
        }}
      />
      <span
        aria-hidden="true"
        style={{
          position: 'absolute',
          top: 4,
          left: on ? 20 : 4,
          width: 12,
          height: 12,
          borderRadius: '50%',
          background: on ? Palette.jade : Palette.ink2,
          pointerEvents: 'none',
          transition: 'left .15s',
        }}
      />
    </span>
  );
}
