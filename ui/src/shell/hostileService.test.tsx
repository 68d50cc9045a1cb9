// The shell's own requests, the health probe and the tray's sync, against the
// fake memory service on loopback failing them in each way a real service
// can: the probe ends in "Offline" (or "Online" when the trouble is all in a
// body it never reads), the sync in nothing at all, and no promise rejection
// is left unhandled. Real clock; the fake host hands each request to the
// host's stand-in, which sends it with Node's fetch.
import { act, cleanup, render, waitFor, within } from '@testing-library/preact';
import { afterAll, afterEach, beforeAll, beforeEach, expect, it, vi } from 'vitest';
import { startFakeMemoryService, type EndpointOverride, type FakeMemoryService } from '../../../tests/fixtures/fake-memory-service/server.mjs';
import { defaultRecord, installFakeHost } from '../../tests/fakeHost.mjs';
import { forwardExchange } from '../../tests/forwardExchange.mjs';
import { holdStill } from '../../tests/holdStill';
import { collectUnhandledRejections, type UnhandledRejections } from '../../tests/unhandledRejections';
import { AppShell } from './AppShell';
import { ProbeTimeoutMs } from './useHealthProbe';

let fake: FakeMemoryService;
let rejections: UnhandledRejections;

beforeAll(async () => {
  fake = await startFakeMemoryService({ demo: true });
});
afterAll(() => fake.close());
beforeEach(() => {
  fake.control.reset();
  window.__fakeHostForward = forwardExchange;
  rejections = collectUnhandledRejections();
});
afterEach(() => {
  cleanup();
  window.__fakeHost?.uninstall();
  rejections.stop();
  vi.unstubAllGlobals();
});

// The sync has no time-out: against silence or a drip it simply waits, and
// shows nothing either way.
it.each<[string, 'Offline' | 'Online', EndpointOverride]>([
  ['status 503', 'Offline', { status: 503 }],
  ['a reset before the reply', 'Offline', { reset: 'before-reply' }],
  ['a reset mid-reply', 'Online', { reset: 'mid-reply' }],
  ['a body that is not JSON', 'Online', { rawBody: '<html>oops</html>', contentType: 'text/html' }],
  ['a drip-fed body', 'Online', { dripMs: 300 }],
  ["a drip-fed head, past the probe's own time-out", 'Offline', { dripMs: 300, dripHead: true }],
])('%s: the probe shows "%s", and a tray sync shows nothing', { timeout: ProbeTimeoutMs + 5_000 }, async (_, health, override) => {
  fake.control.set('health', override);
  fake.control.set('sync', override);
  const host = installFakeHost({ answers: { load_config: { value: defaultRecord(fake.url, { onboarding_done: true }) }, get_app_version: { value: '1.0.0' } } });
  holdStill();
  render(<AppShell />);

  // The probe's state is the titlebar's: Home shows a pill of its own.
  const titlebar = await waitFor(() => {
    const found = document.querySelector<HTMLElement>('header[data-quorix-drag-region]');
    expect(found).not.toBeNull();
    return found!;
  });
  await within(titlebar).findByText(health === 'Online' ? /^Online · \d+ms$/ : 'Offline', {}, { timeout: ProbeTimeoutMs + 2_000 });
  await waitFor(() => expect(host.listenerCount('tray://sync')).toBe(1));
  // The shell asks for the ingest status once at start; the page is still
  // for the sync only once Home shows that answer (the demo data has live sources).
  await fake.control.waitForRequests('ingestStatus');
  await waitFor(() => expect(document.querySelector('[data-stat="Sources"]')?.textContent).not.toContain('—'));
  const shown = document.body.innerHTML;
  await act(() => host.emit('tray://sync'));
  const sync = await fake.control.waitForRequests('sync');
  expect(sync[0]).toMatchObject({ method: 'POST', body: { tenant_id: '00000000-0000-0000-0000-000000000001' } });
  if (override.dripMs === undefined) await waitFor(() => expect(fake.control.requests('sync')[0].state).not.toBe('pending'));
  await new Promise((resolve) => setTimeout(resolve, 50));

  expect(document.body.innerHTML).toBe(shown);
  expect(rejections.reasons).toEqual([]);
});
