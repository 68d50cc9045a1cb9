import type { JSX } from 'preact';
import { Palette } from '../../theme/palette';

export const itemStyle: JSX.CSSProperties = {
  display: 'flex',
  gap: 12,
  padding: '13px 16px',
  background: Palette.bg2,
  border: `1px solid ${Palette.line}`,
  borderRadius: 11,
  fontSize: 13.5,
  lineHeight: 1.55,
  color: Palette.ink1,
  overflowWrap: 'anywhere',
};

export function bulletStyle(color: string): JSX.CSSProperties {
  return { width: 7, height: 7, borderRadius: '50%', background: color, flexShrink: 0, marginTop: 7 };
}
