// Opening a web address that came inside an answer, through the system's
// default handler. The host admits mail and phone addresses for its own
// links; an answer's links are held to web pages here, before the host.
import type { HostResult } from '../model';
import { webAddress } from '../widgets/markdown/webAddress';
import { openWithDefaultHandler } from './door';

/** Has the system's browser open a web address; anything else is refused without asking the host. */
export async function openWebAddress(address: string): Promise<HostResult<null>> {
  const page = webAddress(address);
  if (page === null) return { ok: false, error: 'only http and https addresses are opened' };
  return openWithDefaultHandler(page);
}
