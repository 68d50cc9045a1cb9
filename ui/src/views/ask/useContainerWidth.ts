import { useLayoutEffect, useState } from 'preact/hooks';

/**
 * The width of the element behind `ref`, kept current while it is shown
 * (inline styles have no media queries); null until it has been measured.
 */
export function useContainerWidth(ref: { current: HTMLElement | null }): number | null {
  const [width, setWidth] = useState<number | null>(null);
  useLayoutEffect(() => {
    const element = ref.current;
    if (!element) return;
    setWidth(element.clientWidth);
    if (typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(() => setWidth(element.clientWidth));
    observer.observe(element);
    return () => observer.disconnect();
  }, [ref]);
  return width;
}
