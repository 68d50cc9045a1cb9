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
// decorative only, and never shrunk by a flex row. The colour goes through
// CSS rather than the stroke attribute, so a palette ink that is a custom
// property resolves like any other.
export function StrokeIcon({ size, box = 24, color, strokeWidth, style, children }: StrokeIconProps) {
  return (
    <svg
      width={size}
      height={size}
      viewBox={`0 0 ${box} ${box}`}
      fill="none"
      stroke="currentColor"
      stroke-width={strokeWidth}
      stroke-linecap="round"
      stroke-linejoin="round"
      aria-hidden="true"
      focusable="false"
      style={{ flexShrink: 0, color, ...style }}
    >
      {children}
    </svg>
  );
}
