import type { ComponentChildren } from 'preact';
import { Palette } from '../../theme/palette';

interface SettingsFieldProps {
  label: string;
  hint?: string;
  /** The id of the input the label names, when the control is one input. */
  htmlFor?: string;
  /** The label's own id, for a control that names itself by it (a group). */
  labelId?: string;
  children: ComponentChildren;
}

export function SettingsField({ label, hint, htmlFor, labelId, children }: SettingsFieldProps) {
  return (
    <div style={{ display: 'flex', flexDirection: 'column', gap: 8 }}>
      <div style={{ display: 'flex', alignItems: 'baseline', gap: 8, flexWrap: 'wrap' }}>
        <label id={labelId} for={htmlFor} style={{ fontSize: 12.5, fontWeight: 600, color: Palette.ink1 }}>
          {label}
        </label>
        {hint && <span style={{ fontSize: 10.5, color: Palette.ink3 }}>{hint}</span>}
      </div>
      {children}
    </div>
  );
}
