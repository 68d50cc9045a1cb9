import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'preact/hooks';
import { desktopLanguage } from '../host/desktopLanguage';
import { DefaultPreferences, loadPreferences, savePreferences } from '../host/preferences';
import { fallbackDesktopLanguage, resolveLanguage, type DesktopLanguage, type LanguageChoice } from '../texts/language';
import type { LanguageChoiceState } from '../texts/LanguageChoiceContext';
import { textsFor, type Texts } from '../texts/texts';

/**
 * The page's language: the device's choice (kept in the host's preferences),
 * or the desktop's while the choice is "system". A choice shows at once;
 * when its save fails the page goes back to what the host keeps. The root
 * element's lang follows, so hyphenation and the screen reader's voice do.
 */
export function useShownLanguage(): { texts: Texts; choice: LanguageChoiceState } {
  const [desktop, setDesktop] = useState<DesktopLanguage>(fallbackDesktopLanguage);
  const [chosen, setChosen] = useState<LanguageChoice>(DefaultPreferences.language);
  // As for the look of text: calls are numbered, what the host keeps comes
  // from the newest answer that says it, and only the newest call sets the
  // choice shown.
  const askedRef = useRef(0);
  const keptRef = useRef<{ value: LanguageChoice; by: number }>({ value: DefaultPreferences.language, by: 0 });
  const hear = useCallback((call: number, keptNow: LanguageChoice | null) => {
    if (keptNow !== null && call > keptRef.current.by) keptRef.current = { value: keptNow, by: call };
    if (call === askedRef.current) setChosen(keptRef.current.value);
  }, []);

  useEffect(() => {
    const call = ++askedRef.current;
    void desktopLanguage().then(setDesktop);
    void loadPreferences().then((loaded) => hear(call, loaded.ok ? loaded.value.language : null));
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
