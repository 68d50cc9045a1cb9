// Which addresses in an answer may leave the document: web pages only. A
// link's words are the sender's, and a mail, phone or file address behind
// them could start another program the user never chose.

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
