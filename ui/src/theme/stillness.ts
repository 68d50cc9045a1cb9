// Endless pulses and spinners cost a repaint on every frame. Nobody watches
// a hidden or minimised window, so then all motion holds still. A window
// behind the one the user works in (a tray app stays open all day) is still
// seen, though: there the decoration holds still (the status pulse,
// entrances), but what shows work under way (a spinner, an answer being
// composed) keeps moving, or an Ask under way would look hung. GlobalStyle
// ends the CSS animations each state stops, by the attribute set here, and
// the status dots' timer stops; they resume when the window is watched again.
// Reduced motion stops all of it, in any state.

export const stillAttribute = 'data-still';

/** The window as the page sees it: watched, seen but not focused, or hidden. */
export type Watch = 'watched' | 'unfocused' | 'hidden';
export type Motion = 'work' | 'decoration';
// Marks an element whose motion shows work under way: `<span {...workMotionProps}>`.
export const workMotionProps = { 'data-motion': 'work' } as const;

// The elements whose animations end at once in each state but the watched one.
export const stillSelectors: Record<Exclude<Watch, 'watched'>, string> = {
  hidden: `html[${stillAttribute}=hidden] *`,
  unfocused: `html[${stillAttribute}=unfocused] :not([data-motion=work])`,
};


export function watchOf(hidden: boolean, focused: boolean): Watch {
  if (hidden) return 'hidden';
  return focused ? 'watched' : 'unfocused';
}

/** Whether motion of that kind moves in that state: the rule the style sheet keeps. */
export function moves(motion: Motion, watch: Watch, reducedMotion: boolean): boolean {
  if (reducedMotion || watch === 'hidden') return false;
  return watch === 'watched' || motion === 'work';
}

export interface Stillness {
  /** Whether decoration holds still now: hidden, or its window not focused. */
  isStill(): boolean;
  watch(): Watch;
  /** Calls `listener` whenever that may have changed; returns the unsubscribe. */
  onChange(listener: () => void): () => void;
  /** Stops following the window and clears the attribute. */
  stop(): void;
}

export function followStillness(doc: Document = document, win: Window = window): Stillness {
  // Kept from the window's own focus events: inside a `blur` handler some
  // engines still answer `hasFocus()` with true.
  let focused = doc.hasFocus();
  const listeners = new Set<() => void>();
  const watch = () => watchOf(doc.hidden, focused);
  const changed = () => {
    const now = watch();
    if (now === 'watched') doc.documentElement.removeAttribute(stillAttribute);
    else doc.documentElement.setAttribute(stillAttribute, now);
    for (const listener of listeners) listener();
  };
  const onFocus = () => {
    focused = true;
    changed();
  };
  const onBlur = () => {
    focused = false;
    changed();
  };
  win.addEventListener('focus', onFocus);
  win.addEventListener('blur', onBlur);
  doc.addEventListener('visibilitychange', changed);
  changed();
  return {
    isStill: () => watch() !== 'watched',
    watch,
    onChange(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    stop() {
      win.removeEventListener('focus', onFocus);
      win.removeEventListener('blur', onBlur);
      doc.removeEventListener('visibilitychange', changed);
      listeners.clear();
      doc.documentElement.removeAttribute(stillAttribute);
    },
  };
}

let followed: Stillness | undefined;

/** The page's one follower of its window, started on first use. */
export function pageStillness(): Stillness {
  followed ??= followStillness();
  return followed;
}
