import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'preact/hooks';
import { DefaultPreferences, loadPreferences, savePreferences } from '../host/preferences';
import { applyTextContrast } from '../theme/textContrast';
import type { TextContrastChoice } from '../theme/TextContrastContext';
import { useDesktopAsksForContrast } from '../theme/useDesktopContrast';

/**
 * The form of the text: higher contrast while the user has chosen it (kept
 * in the host's preferences) or the desktop asks for more contrast. A choice
 * is applied at once; when its save fails the form goes back to what the
 * host keeps. Started from the preferences the host gave at start (`start`,
 * the kept choice null when they could not be loaded), the first frame
 * already has the kept form and nothing is asked again.
 */
export function useTextContrast(start: { kept: boolean | null } | null = null): TextContrastChoice {
  const desktopAsks = useDesktopAsksForContrast();
  const startChoice = start?.kept ?? DefaultPreferences.higher_contrast_text;
  const [chosen, setChosen] = useState(startChoice);
  // Loads and saves are numbered as they go out. What the host keeps is
  // taken from the newest answer that says it, so a late answer to an older
  // call cannot undo a newer one; only the newest call sets the choice shown.
  const askedRef = useRef(0);
  const keptRef = useRef({ value: startChoice, by: 0 });
  const startedRef = useRef(start !== null);
  const hear = useCallback((call: number, keptNow: boolean | null) => {
    if (keptNow !== null && call > keptRef.current.by) keptRef.current = { value: keptNow, by: call };
    if (call === askedRef.current) setChosen(keptRef.current.value);
  }, []);

  useEffect(() => {
    if (startedRef.current) return;
    const call = ++askedRef.current;
    // A failed load leaves the default, as the host itself falls back on it.
    void loadPreferences().then((loaded) => hear(call, loaded.ok ? loaded.value.higher_contrast_text : null));
  }, [hear]);

  const higher = chosen || desktopAsks;
  // Before paint, so no frame shows the other form.
  useLayoutEffect(() => {
    applyTextContrast(higher);
    return () => applyTextContrast(false);
  }, [higher]);

  const choose = useCallback(
    async (next: boolean) => {
      const call = ++askedRef.current;
      setChosen(next);
      const saved = await savePreferences({ higher_contrast_text: next });
      hear(call, saved.ok ? saved.value.higher_contrast_text : null);
      return saved.ok ? { ok: true as const, value: null } : saved;
    },
    [hear],
  );

  return useMemo(() => ({ chosen, desktopAsks, choose }), [chosen, desktopAsks, choose]);
}
