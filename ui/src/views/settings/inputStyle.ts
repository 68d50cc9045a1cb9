import type { JSX } from 'preact';
import { Palette } from '../../theme/palette';

/** The look of the form's text inputs. */
export const inputStyle: JSX.CSSProperties = {
  width: '100%',
  minWidth: 0,
  background: Palette.bg4,
  border: `1px solid ${Palette.line}`,
  borderRadius: 9,
  padding: '10px 12px',
  fontSize: 13,
  color: Palette.ink0,
};
