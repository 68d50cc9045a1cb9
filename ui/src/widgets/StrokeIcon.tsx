import type { ComponentChildren, JSX } from 'preact';

interface StrokeIconProps {
  size: number;
  /** The drawing's own coordinate box: 24 units for most glyphs. */
  box?: number;
  color: string;
  strokeWidth: number;
  style?: JSX.CSSProperties;
  children: ComponentChildren;
}

// The line-drawn icons share one look: unfilled, round caps and joins,
// decorative only, and never shrunk by a flex row.
export function StrokeIcon({ size, box = 24, color, strokeWidth, style, children }: StrokeIconProps) {
  return (
    <svg
      width={size}
      height={size}
      viewBox={`0 0 ${box} ${box}`}
      fill="none"
      stroke={color}
      stroke-width={strokeWidth}
      stroke-linecap="round"
      stroke-linejoin="round"
      aria-hidden="true"
      focusable="false"
      style={{ flexShrink: 0, ...style }}
    >
      {children}
    </svg>
  );
}
