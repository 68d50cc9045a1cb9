import { useEffect, useRef, useState } from 'preact/hooks';
import { getServiceVersion, serviceAddress } from '../../services/memoryService';
import { isProxyFailure } from '../../services/http';
import { readServiceAddress } from '../../host/door';
import { useTexts, type Texts } from '../../texts/texts';

export const ServiceAddressCheckTimeoutMs = 6_000;

export interface TestResult {
  ok: boolean;
  msg: string;
}

function certificateWords(message: string, T: Texts): string {
  // The host's words are English: in another language the page's own say it.
  const words = message.trim().replace(/\.+$/, '');
  return words === '' || T.language !== 'en' ? T.t('reason.certificate') : words;
}

export function testResultOf(result: Awaited<ReturnType<typeof getServiceVersion>>, T: Texts): TestResult {
  if (result.kind === 'ok') return { ok: true, msg: T.t('settings.test.connected', { version: result.value.version ?? T.t('settings.test.ready') }) };
  if (result.kind === 'status') return { ok: false, msg: T.t('settings.test.status', { status: result.status }) };
  // An address that answers with a certificate the system does not trust
  // needs another fix than a service that is down, so it is named.
  if (result.reason === 'certificate') return { ok: false, msg: T.t('settings.test.unreachableBecause', { reason: certificateWords(result.message, T) }) };
  // The proxy in the way is not the service: its own words say which fix is needed.
  if (isProxyFailure(result.reason) && result.message.trim() !== '') return { ok: false, msg: T.t('settings.test.unreachableBecause', { reason: result.message.trim() }) };
  return { ok: false, msg: T.t('settings.test.unreachable') };
}

/**
 * "Test": asks the address as typed, saved or not, for its health. Presses
 * are not held back while one runs; the result of whichever test ends last
 * stays, and the spinner shows while any is out.
 */
export function useServiceAddressCheck(): { testing: boolean; result: TestResult | null; test: (apiUrl: string) => Promise<void> } {
  const [running, setRunning] = useState(0);
  const [result, setResult] = useState<TestResult | null>(null);
  const liveRef = useRef(true);
  const T = useTexts();

  useEffect(() => {
    liveRef.current = true;
    return () => {
      liveRef.current = false;
    };
  }, []);

  const test = async (apiUrl: string) => {
    setRunning((count) => count + 1);
    setResult(null);
    // The address as the host reads it, which a save keeps: what the test
    // reaches is what the saved address reaches, and one the host cannot
    // send is refused here with the host's reason, as the save would be.
    const typed = serviceAddress(apiUrl);
    const reading = await readServiceAddress(typed);
    let outcome: TestResult = { ok: false, msg: reading.ok ? '' : T.t('settings.test.unusable', { reason: reading.error }) };
    if (reading.ok) {
      outcome = testResultOf(await getServiceVersion(reading.value, { timeoutMs: ServiceAddressCheckTimeoutMs }), T);
      // Said when it differs from what was typed: that is the address a save keeps.
      if (reading.value !== typed.trim()) outcome = { ...outcome, msg: T.t('settings.test.readAs', { message: outcome.msg, address: reading.value }) };
    }
    if (!liveRef.current) return;
    setResult(outcome);
    setRunning((count) => count - 1);
  };

  return { testing: running > 0, result, test };
}
