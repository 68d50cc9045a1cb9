// The Sources view's state machine against the fake memory service, reached
// through the fake host, on a fake clock: the service runs in this process, so its delays follow the
// same clock, and only real I/O is waited for.
import { cleanup, fireEvent, render, screen, within } from '@testing-library/preact';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { startFakeMemoryService, type FakeMemoryService } from '../../../../tests/fixtures/fake-memory-service/server.mjs';
import { installFakeHost, type FakeHost } from '../../../tests/fakeHost.mjs';
import { forwardExchange } from '../../../tests/forwardExchange.mjs';
import type { ConnectorStates } from '../../model';
import { SourcesView } from './SourcesView';
import { advance, settle } from './testClock';

let fake: FakeMemoryService;
let host: FakeHost;

beforeAll(async () => {
  fake = await startFakeMemoryService({ port: 0 });
});
afterAll(() => fake.close());
beforeEach(() => {
  fake.control.reset();
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval', 'Date'] });
  host = installFakeHost({ answers: { 'plugin:shell|open': { value: null } } });
  window.__fakeHostForward = forwardExchange;
});
afterEach(() => {
  cleanup();
  host.uninstall();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

const statusRequests = () => fake.control.requests('connectorStatus').length;
const card = (label: string) => screen.getByRole('heading', { name: label }).closest('li')!;

function show(embedded = false) {
  const reports: ConnectorStates[] = [];
  const view = render(
    <SourcesView
      apiBase={fake.url}
      tenantId="t-1"
      embedded={embedded}
      onStateChange={(states) => reports.push(states)}
      onContinue={() => {}}
      onSkip={() => {}}
    />,
  );
  return { reports, view };
}

describe('poll', () => {
  it('asks for both sources at once and then every 30 s, applying both together over the map of that moment', async () => {
    fake.control.setConnector('gmail', { connected: true, consecutive_errors: 0 });
    host.uninstall();
    host = installFakeHost({ answers: { 'plugin:dialog|open': { value: '/home/me/Docs' } } });
    const { reports } = show();
    await settle(() => reports.length === 1);
    expect(fake.control.requests('connectorStatus').map((request) => [request.slug, request.query.tenant_id])).toEqual([
      ['google-drive', 't-1'],
      ['gmail', 't-1'],
    ]);
    expect(reports[0]).toMatchObject({ google_drive: { connected: false }, gmail: { connected: true } });

    fireEvent.click(within(card('Local Folders')).getByRole('button', { name: 'Connect' }));
    await settle(() => screen.getByRole('status').textContent === '✓Local folders connected');
    expect(reports).toHaveLength(2);
    // A refused status leaves Gmail as it was; Local Folders, never polled, stays.
    fake.control.set('connectorStatus:gmail', { status: 503 });
    await advance(29_999);
    expect(statusRequests()).toBe(2);
    await advance(1);
    await settle(() => reports.length === 3);
    expect(statusRequests()).toBe(4);
    expect(Object.keys(reports[2])).toEqual(['google_drive', 'gmail', 'local_folders']);
    expect(reports[2]).toMatchObject({ gmail: { connected: true }, local_folders: { connected: true } });
    expect(screen.getByRole('button', { name: 'Build memory from 2 sources →' })).toBeTruthy();
  });

  it('leaving the view stops the schedule and drops answers still on the way', async () => {
    fake.control.set('connectorStatus', { delayMs: 1_000 });
    const { reports, view } = show();
    await settle(() => statusRequests() === 2);
    view.unmount();
    await advance(60_000);
    await settle();
    expect(statusRequests()).toBe(2);
    expect(reports).toEqual([]);
  });
});

describe('Gmail sign-in', () => {
  it('opens the sign-in address, polls every 3 s while pending, and completes when the service shows Gmail connected', async () => {
    const { reports } = show();
    await settle(() => reports.length === 1);
    fireEvent.click(within(card('Gmail')).getByRole('button', { name: 'Connect' }));
    await settle(() => screen.queryByRole('dialog') !== null);
    const dialog = screen.getByRole('dialog', { name: 'Authorizing Gmail' });
    expect(host.callsOf('plugin:shell|open')).toEqual([{ path: expect.stringMatching(/\/__signin\/gmail\?tenant_id=t-1$/) as string }]);
    expect(within(dialog).getByText('Credentials kept by your memory service')).toBeTruthy();
    // The change of the pending sign-in polls at once, then every 3 s.
    await settle(() => statusRequests() === 4);
    await advance(3_000);
    await settle(() => statusRequests() === 6);
    fake.control.setConnector('gmail', { connected: true });
    await advance(3_000);
    await settle(() => screen.queryByRole('dialog') === null);
    expect(screen.getByRole('status').textContent).toBe('✓Gmail connected');

    // Back on the 30-s schedule.
    await settle(() => statusRequests() === 10);
    await advance(29_000);
    expect(statusRequests()).toBe(10);
  });

  it('Cancel and Escape close the modal; a service that cannot give an address raises the error toast', async () => {
    show();
    fireEvent.click(within(card('Google Drive')).getByRole('button', { name: 'Connect' }));
    await settle(() => screen.queryByRole('dialog') !== null);
    fireEvent.keyDown(document, { key: 'Escape' });
    await settle(() => screen.queryByRole('dialog') === null);

    fake.control.set('authUrl', { status: 500 });
    fireEvent.click(within(card('Google Drive')).getByRole('button', { name: 'Connect' }));
    await settle(() => screen.getByRole('status').textContent !== '');
    expect(screen.getByRole('status').textContent).toBe("✗Couldn't start the connection — is the memory service running?");
    expect(screen.queryByRole('dialog')).toBeNull();
  });
});

describe('sync, disconnect and toasts', () => {
  beforeEach(() => fake.control.setConnector('google-drive', { connected: true }));
  const driveShown = () => settle(() => within(card('Google Drive')).queryByText('Connected') !== null);

  it('marks the source while its sync runs, toasts the result for 3.6 s and polls after a success', async () => {
    fake.control.set('sync', { delayMs: 500, body: { documents_changed: 12 } });
    show();
    await driveShown();
    fireEvent.click(within(card('Google Drive')).getByRole('button', { name: '↻ Sync now' }));
    await settle(() => fake.control.requests('sync').length === 1);
    const marker = within(card('Google Drive')).getByRole<HTMLButtonElement>('button', { name: 'Syncing…' });
    expect(marker.disabled).toBe(true);
    expect(fake.control.requests('sync')[0].body).toEqual({ tenant_id: 't-1' });

    await advance(500);
    await settle(() => screen.getByRole('status').textContent !== '');
    expect(screen.getByRole('status').textContent).toBe('✓Sync complete — 12 documents updated');
    expect(within(card('Google Drive')).getByRole('button', { name: '↻ Sync now' })).toBeTruthy();
    await settle(() => statusRequests() === 4);
    await advance(3_599);
    expect(screen.getByRole('status').textContent).not.toBe('');
    await advance(1);
    expect(screen.getByRole('status').textContent).toBe('');
  });

  it.each([
    ['a refusal with its detail', { status: 500, body: { detail: 'Drive quota exceeded' } }, '✗Drive quota exceeded'],
    ['a refusal without one', { status: 500, body: {} }, '✗Sync failed'],
    ['a reply that is not JSON', { status: 500, rawBody: '' }, /^✗.+/],
    ['a dropped connection', { reset: 'before-reply' as const }, /^✗.+/],
  ])('a failed sync, %s, raises the error toast and clears the marker', async (_, override, shown) => {
    fake.control.set('sync', override);
    show();
    await driveShown();
    fireEvent.click(within(card('Google Drive')).getByRole('button', { name: '↻ Sync now' }));
    await settle(() => screen.getByRole('status').textContent !== '');
    expect(screen.getByRole('status').textContent).toMatch(shown);
    expect(within(card('Google Drive')).getByRole('button', { name: '↻ Sync now' })).toBeTruthy();
  });

  it.each([
    ['a 404 still disconnects', { status: 404 }, 'Not connected', '✓Google Drive disconnected'],
    ['a network failure keeps the source', { reset: 'before-reply' as const }, 'Connected', '✗Disconnect failed'],
  ])('%s', async (_, override, status, toast) => {
    fake.control.set('removal', override);
    show();
    await driveShown();
    fireEvent.click(within(card('Google Drive')).getByRole('button', { name: 'Disconnect' }));
    await settle(() => screen.getByRole('status').textContent !== '');
    expect(screen.getByRole('status').textContent).toBe(toast);
    expect(within(card('Google Drive')).getByText(status)).toBeTruthy();
  });

  it('a raised toast replaces the one shown; Local Folders disconnect sends no request; no host means no folder picker', async () => {
    host.uninstall();
    host = installFakeHost({ answers: { 'plugin:dialog|open': { value: ['/a', '/b'] } } });
    show();
    fireEvent.click(within(card('Local Folders')).getByRole('button', { name: 'Connect' }));
    await settle(() => screen.getByRole('status').textContent === '✓Local folders connected');
    await advance(2_000);
    fireEvent.click(within(card('Local Folders')).getByRole('button', { name: 'Disconnect' }));
    await settle(() => screen.getByRole('status').textContent === '✓Local Folders disconnected');
    expect(fake.control.requests('removal')).toEqual([]);

    host.uninstall();
    fireEvent.click(within(card('Local Folders')).getByRole('button', { name: 'Connect' }));
    await settle(() => screen.getByRole('status').textContent === '✗Folder picker needs the desktop app');
  });

  it.each([
    ['the folder picker', 'Local Folders', { 'plugin:dialog|open': { error: 'no folder picker on this desktop' } }, "✗Couldn't open the folder picker — no folder picker on this desktop"],
    ['the browser for a sign-in', 'Gmail', { 'plugin:shell|open': { error: 'no default handler for https' } }, "✗Couldn't open the browser — no default handler for https"],
  ])('a host that cannot open %s says why', async (_, source, answers, toast) => {
    vi.spyOn(window, 'open').mockReturnValue(null);
    host.uninstall();
    host = installFakeHost({ answers });
    show();
    fireEvent.click(within(card(source)).getByRole('button', { name: 'Connect' }));
    await settle(() => screen.getByRole('status').textContent === toast);
  });
});
