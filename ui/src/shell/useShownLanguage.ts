import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'preact/hooks';
import { takeBootAnswer } from '../host/bootAnswers';
import { DefaultPreferences, savePreferences } from '../host/preferences';
import { fallbackDesktopLanguage, resolveLanguage, type DesktopLanguage, type LanguageChoice } from '../texts/language';
import type { LanguageChoiceState } from '../texts/LanguageChoiceContext';
import { textsFor, type Texts } from '../texts/texts';

/**
 * The page's language: the device's choice (kept in the host's preferences),
 * or the desktop's while the choice is "system". A choice shows at once;
 * when its save fails the page goes back to what the host keeps. The root
 * element's lang follows, so hyphenation and the screen reader's voice do.
 * Started from the host's start-up answers (`start`, the kept choice null
 * when preferences could not be loaded), the first frame is already in the
 * right language and nothing is asked again.
 */
export function useShownLanguage(start: { desktop: DesktopLanguage; kept: LanguageChoice | null } | null = null): { texts: Texts; choice: LanguageChoiceState } {
  const [desktop, setDesktop] = useState<DesktopLanguage>(() => start?.desktop ?? fallbackDesktopLanguage());
  const startChoice = start?.kept ?? DefaultPreferences.language;
  const [chosen, setChosen] = useState<LanguageChoice>(startChoice);
  // As for the look of text: calls are numbered, what the host keeps comes
  // from the newest answer that says it, and only the newest call sets the
  // choice shown.
  const askedRef = useRef(0);
  const keptRef = useRef<{ value: LanguageChoice; by: number }>({ value: startChoice, by: 0 });
  const startedRef = useRef(start !== null);
  const hear = useCallback((call: number, keptNow: LanguageChoice | null) => {
    if (keptNow !== null && call > keptRef.current.by) keptRef.current = { value: keptNow, by: call };
    if (call === askedRef.current) setChosen(keptRef.current.value);
  }, []);

  useEffect(() => {
    if (startedRef.current) return;
    const call = ++askedRef.current;
    void takeBootAnswer('desktopLanguage').then(setDesktop);
    void takeBootAnswer('preferences').then((loaded) => hear(call, loaded.ok ? loaded.value.language : null));
  }, [hear]);

  const { language, locale } = resolveLanguage(chosen, desktop);
  const texts = useMemo(() => textsFor({ language, locale }), [language, locale]);
  useLayoutEffect(() => {
    document.documentElement.lang = texts.language;
    document.title = texts.t('document.title');
  }, [texts]);

  const choose = useCallback(
    async (next: LanguageChoice) => {
      const call = ++askedRef.current;
      setChosen(next);
      const saved = await savePreferences({ language: next });
      hear(call, saved.ok ? saved.value.language : null);
      return saved.ok ? { ok: true as const, value: null } : saved;
    },
    [hear],
  );

  return { texts, choice: useMemo(() => ({ chosen, choose }), [chosen, choose]) };
}
