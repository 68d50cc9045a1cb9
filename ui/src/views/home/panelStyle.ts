import type { JSX } from 'preact';
import { Palette } from '../../theme/palette';

export const panelStyle: JSX.CSSProperties = {
  background: Palette.bg2,
  border: `1px solid ${Palette.line}`,
  borderRadius: 13,
  padding: '16px 18px',
  minWidth: 0,
};
