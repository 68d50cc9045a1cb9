// Opening an address that came inside an answer. Only web pages leave the
// document: a link's text is the sender's, and a mail, phone or file address
// in it could start another program with words the user never read.
import { openWithDefaultHandler } from '../bridge';
import type { HostResult } from '../model';
import { errorText } from './host';

/**
 * The address as the browser is given it when it is an http or https page
 * with a host name, else null. The URL reader settles case and escapes, so
 * what is shown and checked is what the host receives.
 */
export function webAddress(address: string): string | null {
  let url: URL;
  try {
    url = new URL(address);
  } catch {
    return null;
  }
  if (url.protocol !== 'http:' && url.protocol !== 'https:') return null;
  if (url.hostname === '') return null;
  return url.href;
}

/** Has the system's browser open a web address; anything else is refused here, before the host. */
export async function openWebAddress(address: string): Promise<HostResult<null>> {
  const page = webAddress(address);
  if (page === null) return { ok: false, error: 'only http and https addresses are opened' };
  try {
    await openWithDefaultHandler(page);
    return { ok: true, value: null };
  } catch (reason) {
    return { ok: false, error: errorText(reason) };
  }
}
