import type { ComponentChildren } from 'preact';
import { Palette } from '../theme/palette';

interface EyebrowProps {
  children?: ComponentChildren;
  color?: string;
}

// The small upper-case label above a view's title.
export function Eyebrow({ children, color = Palette.jade }: EyebrowProps) {
  return (
    <div
      style={{
        fontSize: 10,
        fontWeight: 700,
        letterSpacing: '0.2em',
        textTransform: 'uppercase',
        fontFamily: Palette.mono,
        color,
        marginBottom: 10,
      }}
    >
      {children}
    </div>
  );
}
