import type { ComponentChildren } from 'preact';

// Text for screen readers alone: out of sight, but still in the page's
// accessibility tree (which display: none or visibility: hidden would drop).
// A div, as WebKitGTK hands screen readers no text of an inline flex item.
export function VisuallyHidden({ children }: { children: ComponentChildren }) {
  return (
    <div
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
    </div>
  );
}
