import { useEffect, useState } from 'preact/hooks';

export const DesktopContrastQuery = '(prefers-contrast: more)';

/** Whether the desktop asks for more contrast, following its changes; false where nothing can say. */
export function useDesktopAsksForContrast(win: Window = window): boolean {
  const [asks, setAsks] = useState(() => typeof win.matchMedia === 'function' && win.matchMedia(DesktopContrastQuery).matches);
  useEffect(() => {
    if (typeof win.matchMedia !== 'function') return;
    const query = win.matchMedia(DesktopContrastQuery);
    const update = () => setAsks(query.matches);
    // It may have changed between the first render and this effect.
    update();
    query.addEventListener('change', update);
    return () => query.removeEventListener('change', update);
  }, [win]);
  return asks;
}
