import type { ComponentChildren } from 'preact';
import { useState } from 'preact/hooks';
import { Palette } from '../../theme/palette';

interface ScrollRegionProps {
  labelledBy: string;
  children: ComponentChildren;
}

/**
 * A view without controls that may be taller than the window scrolls itself,
 * as a region that Tab reaches, so the keyboard can scroll it too. The ring
 * shows only when focus came from the keyboard, like the buttons' ring.
 */
export function ScrollRegion({ labelledBy, children }: ScrollRegionProps) {
  const [ring, setRing] = useState(false);
  return (
    <section
      aria-labelledby={labelledBy}
      tabIndex={0}
      onFocus={(event) => setRing(event.currentTarget.matches(':focus-visible'))}
      onBlur={() => setRing(false)}
      style={{ height: '100%', overflowY: 'auto', outline: ring ? `2px solid ${Palette.jade}` : 'none', outlineOffset: -2 }}
    >
      <div style={{ minHeight: '100%', display: 'flex', alignItems: 'center', justifyContent: 'center', padding: '40px 32px' }}>{children}</div>
    </section>
  );
}
