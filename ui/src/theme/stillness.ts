// Endless pulses and spinners cost a repaint on every frame. Nobody watches
// them while the window is hidden or minimised, nor while it sits behind the
// window the user is working in (a tray app stays open all day), so then the
// page holds still: GlobalStyle ends every CSS animation at once under the
// attribute set here (entrances land where they end, endless ones stop), and
// the status dots' timer stops. Both resume when the window is focused again.

export const stillAttribute = 'data-still';

export interface Stillness {
  /** Whether the page holds still now: hidden, or its window not focused. */
  isStill(): boolean;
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
  const isStill = () => doc.hidden || !focused;
  const changed = () => {
    doc.documentElement.toggleAttribute(stillAttribute, isStill());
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
    isStill,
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
