// The desktop's language and formatting locale, as the host reads them from
// the environment (src/commands holds the contract).
import { fallbackDesktopLanguage, isLanguage, type DesktopLanguage } from '../texts/language';
import { callHost } from './door';

/** What the host says; a failed call or an answer of the wrong shape is English in the web view's locale. */
export async function desktopLanguage(): Promise<DesktopLanguage> {
  const answer = await callHost('desktop_language');
  const fields = answer.ok && typeof answer.value === 'object' && answer.value !== null ? (answer.value as Record<string, unknown>) : {};
  if (!isLanguage(fields.language)) return fallbackDesktopLanguage();
  return { language: fields.language, locale: typeof fields.locale === 'string' && fields.locale !== '' ? fields.locale : fields.language };
}
