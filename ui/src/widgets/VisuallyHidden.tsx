import type { ComponentChildren } from 'preact';

// Text for screen readers alone: out of sight, but still in the page's
// accessibility tree (which display: none or visibility: hidden would drop).
export function VisuallyHidden({ children }: { children: ComponentChildren }) {
  return (
    <span
      style={{
        position: 'absolute',
        width: 1,
        height: 1,
        margin: -1,
        padding: 0,
        border: 0,
        overflow: 'hidden',
        clip: 'rect(0 0 0 0)',
        clipPath: 'inset(50%)',
        whiteSpace: 'nowrap',
      }}
    >
      {children}
    </span>
  );
}
