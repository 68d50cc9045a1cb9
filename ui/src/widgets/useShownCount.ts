import { useEffect, useRef, useState } from 'preact/hooks';

export interface ShownPart<T> {
  shown: readonly T[];
  /** How many items are not shown yet. */
  hidden: number;
  /** Shows up to `step` more, and moves the focus to the first of them. */
  showMore: () => void;
}

/**
 * The first `first` items of a list, and a way to show `step` more at a time.
 * A reply can hold hundreds of thousands of entries; drawing all of them at
 * once would hold the page for many seconds, so the list grows only as far as
 * the user asks. A different list (a new reply) starts from `first` again.
 *
 * `listRef` is the element whose children are the items: after "show more"
 * the focus goes to the first new one (into it, when it holds a control), so
 * a keyboard user reads on where the new items begin.
 */
export function useShownCount<T>(items: readonly T[], first: number, step: number, listRef: { current: Element | null }): ShownPart<T> {
  const [kept, setKept] = useState<{ of: readonly T[]; count: number }>({ of: items, count: first });
  const count = kept.of === items ? kept.count : first;
  const focusAtRef = useRef<number | null>(null);

  useEffect(() => {
    const at = focusAtRef.current;
    focusAtRef.current = null;
    const item = at === null ? undefined : listRef.current?.children[at];
    if (!(item instanceof HTMLElement)) return;
    const control = item.matches('button, a[href]') ? item : item.querySelector<HTMLElement>('button, a[href]');
    if (control) return control.focus();
    item.setAttribute('tabindex', '-1');
    item.focus();
  }, [count, listRef]);

  return {
    shown: items.length > count ? items.slice(0, count) : items,
    hidden: Math.max(0, items.length - count),
    showMore: () => {
      focusAtRef.current = count;
      setKept({ of: items, count: count + step });
    },
  };
}
