// The desktop's language and formatting locale, as the host reads them from
// the environment (src/commands holds the contract).
import { invoke } from '../bridge';
import { fallbackDesktopLanguage, isLanguage, type DesktopLanguage } from '../texts/language';

/** What the host says; a failed call or an answer of the wrong shape is English in the web view's locale. */
export async function desktopLanguage(): Promise<DesktopLanguage> {
  try {
    const answer = await invoke<Record<string, unknown> | null>('desktop_language', {});
    const fallback = fallbackDesktopLanguage();
    if (typeof answer !== 'object' || answer === null || !isLanguage(answer.language)) return fallback;
    return { language: answer.language, locale: typeof answer.locale === 'string' && answer.locale !== '' ? answer.locale : answer.language };
  } catch {
    return fallbackDesktopLanguage();
  }
}
