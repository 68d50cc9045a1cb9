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
import { PollMs } from './useConnectorPoll';
import { advance, settle } from '../../../tests/testClock';

let fake: FakeMemoryService;
let host: FakeHost;

beforeAll(async () => {
  fake = await startFakeMemoryService({ port: 0 });
});
afterAll(() => fake.close());
beforeEach(() => {
  fake.control.reset();
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval', 'Date'] });
  host = installFakeHost({ answers: { open_oauth: { value: null } } });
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

    // Chosen folders are no connector: nothing about them reaches the shell's map.
    fireEvent.click(within(card('Local Folders')).getByRole('button', { name: 'Choose folders' }));
    await settle(() => screen.getByRole('status').textContent === "✓Folder chosen — Quorix Desktop doesn't send it anywhere");
    expect(reports).toHaveLength(1);
    // A refused status leaves Gmail as it was.
    fake.control.set('connectorStatus:gmail', { status: 503 });
    await advance(29_999);
    expect(statusRequests()).toBe(2);
    await advance(1);
    await settle(() => reports.length === 2);
    expect(statusRequests()).toBe(4);
    expect(Object.keys(reports[1])).toEqual(['google_drive', 'gmail']);
    expect(reports[1]).toMatchObject({ gmail: { connected: true } });
    expect(screen.getByRole('button', { name: 'Build memory from 1 source →' })).toBeTruthy();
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

describe('a service that cannot be asked', () => {
  const statusLine = (label: string) => card(label).querySelector('h2')!.parentElement!.nextElementSibling!.textContent;
  const note = (label: string) => card(label).querySelector('[data-unasked]')?.textContent ?? null;
  const buttons = (label: string) => within(card(label)).queryAllByRole('button').map((button) => button.textContent);
  const certificate = () => Promise.resolve({ kind: 'failure' as const, reason: 'certificate', message: 'certificate not trusted' });
  const tooDeep = () => Promise.resolve({ kind: 'failure' as const, reason: 'not-json', message: 'the reply is nested too deeply' });

  it.each<[string, () => void, string]>([
    ['an untrusted certificate', () => void (window.__fakeHostForward = certificate), 'certificate not trusted'],
    ['a status outside 2xx', () => fake.control.set('connectorStatus', { status: 503 }), 'the service answered 503'],
    ['a reply the desktop refused as nested too deeply', () => void (window.__fakeHostForward = tooDeep), 'the reply is nested too deeply'],
  ])('%s: each source keeps what it was and says why; one never heard of is unknown, with no Connect', async (_, fail, why) => {
    fake.control.setConnector('gmail', { connected: true, consecutive_errors: 0 });
    const { reports, view } = show(true);
    await settle(() => reports.length === 1);
    fail();
    await advance(PollMs);
    await settle(() => reports.length === 2);
    expect(reports[1]).toMatchObject({ google_drive: { connected: false }, gmail: { connected: true } });
    expect([statusLine('Gmail'), note('Gmail'), buttons('Gmail')]).toEqual([
      'Connected',
      `Couldn't ask the memory service — ${why}. Showing the last known state.`,
      ['↻ Sync now', 'Disconnect'],
    ]);
    expect([statusLine('Google Drive'), buttons('Google Drive')]).toEqual(['Not connected', ['Connect']]);
    expect(screen.getByRole('status').textContent).toBe('');

    // Opened again, it has heard of neither.
    view.unmount();
    const again = show(true);
    await settle(() => again.reports.length === 1);
    expect(again.reports[0]).toEqual({});
    for (const label of ['Google Drive', 'Gmail']) {
      expect([statusLine(label), note(label), buttons(label)]).toEqual(['Unknown', `Couldn't ask the memory service — ${why}.`, ['Try again']]);
    }

    // Once the service answers, "Try again" asks at once and the cards say what it said.
    window.__fakeHostForward = forwardExchange;
    fake.control.clear('connectorStatus');
    fireEvent.click(within(card('Gmail')).getByRole('button', { name: 'Try again' }));
    await settle(() => again.reports.length === 2);
    expect([statusLine('Gmail'), note('Gmail'), statusLine('Google Drive'), note('Google Drive')]).toEqual(['Connected', null, 'Not connected', null]);
  });
});

describe('Gmail sign-in', () => {
  it('opens the sign-in address, polls every 3 s while pending, and completes when the service shows Gmail connected', async () => {
    const { reports } = show();
    await settle(() => reports.length === 1);
    fireEvent.click(within(card('Gmail')).getByRole('button', { name: 'Connect' }));
    await settle(() => screen.queryByRole('dialog') !== null);
    const dialog = screen.getByRole('dialog', { name: 'Authorizing Gmail' });
    expect(host.callsOf('open_oauth')).toEqual([{ url: expect.stringMatching(/\/__signin\/gmail\?tenant_id=t-1$/) as string }]);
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

  it('a raised toast replaces the one shown and has its own 3.6 s; removing a local folder sends the service nothing; no host means no folder picker', async () => {
    host.uninstall();
    host = installFakeHost({ answers: { 'plugin:dialog|open': { value: ['/a', '/b'] } } });
    show();
    fireEvent.click(within(card('Local Folders')).getByRole('button', { name: 'Choose folders' }));
    await settle(() => screen.getByRole('status').textContent === "✓2 folders chosen — Quorix Desktop doesn't send them anywhere");
    await advance(2_000);
    fireEvent.click(within(card('Local Folders')).getByRole('button', { name: 'Remove /a' }));
    await settle(() => screen.getByRole('status').textContent === '✓Folder removed');
    expect(fake.control.requests('removal')).toEqual([]);
    // The first toast's 3.6 s end here; the second is not cut short by them.
    await advance(1_600);
    expect(screen.getByRole('status').textContent).toBe('✓Folder removed');
    await advance(1_999);
    expect(screen.getByRole('status').textContent).toBe('✓Folder removed');
    await advance(1);
    expect(screen.getByRole('status').textContent).toBe('');

    host.uninstall();
    fireEvent.click(within(card('Local Folders')).getByRole('button', { name: 'Add folders' }));
    await settle(() => screen.getByRole('status').textContent === '✗Folder picker needs the desktop app');
  });

  it.each([
    ['the folder picker', 'Local Folders', { 'plugin:dialog|open': { error: 'no folder picker on this desktop' } }, "✗Couldn't open the folder picker — no folder picker on this desktop"],
    ['the browser for a sign-in', 'Gmail', { open_oauth: { error: 'no default handler for https' } }, "✗Couldn't open the sign-in page — no default handler for https"],
  ])('a host that cannot open %s says why', async (_, source, answers, toast) => {
    vi.spyOn(window, 'open').mockReturnValue(null);
    host.uninstall();
    host = installFakeHost({ answers });
    show();
    fireEvent.click(within(card(source)).getByRole('button', { name: source === 'Local Folders' ? 'Choose folders' : 'Connect' }));
    await settle(() => screen.getByRole('status').textContent === toast);
  });
});

describe('a sign-in address from the service', () => {
  it.each(['mailto:it@example.com', 'tel:+15550100', 'file:///etc/passwd', 'javascript:alert(1)'])(
    '%s is refused as the connect error: nothing opens and no sign-in waits',
    async (address) => {
      const windowOpen = vi.spyOn(window, 'open').mockReturnValue(null);
      fake.control.set('authUrl', { body: { auth_url: address } });
      show();
      fireEvent.click(within(card('Gmail')).getByRole('button', { name: 'Connect' }));
      await settle(() => screen.getByRole('status').textContent !== '');
      expect(screen.getByRole('status').textContent).toBe(
        "✗Couldn't open the sign-in page — the sign-in address is not a web page (only http and https open)",
      );
      expect(screen.queryByRole('dialog')).toBeNull();
      expect(host.callsOf('open_oauth')).toEqual([]);
      expect(windowOpen).not.toHaveBeenCalled();
    },
  );
});

describe('Local Folders', () => {
  const localCard = () => card('Local Folders');
  const listed = () => within(localCard()).queryAllByRole('listitem').map((row) => row.firstElementChild!.textContent);
  const statusOf = () => localCard().querySelector('h2')!.parentElement!.nextElementSibling!.textContent;
  const toastText = () => screen.getByRole('status').textContent;
  const kept = () => host.preferences().local_folders;
  const many = (count: number) => Array.from({ length: count }, (_, index) => `/srv/share-${index}`);

  function withHost(options: Parameters<typeof installFakeHost>[0]) {
    host.uninstall();
    host = installFakeHost(options);
  }

  it('shows the folders this device keeps when the view opens; a choice adds only new ones, keeps them, and tells the shell nothing', async () => {
    withHost({ preferences: { local_folders: ['/srv/contracts'] }, answers: { 'plugin:dialog|open': { value: ['/srv/contracts', '/home/me/Docs', '/home/me/Docs'] } } });
    const { reports } = show();
    await settle(() => listed().length === 1);
    expect([statusOf(), listed()]).toEqual(['1 folder chosen', ['/srv/contracts']]);

    fireEvent.click(within(localCard()).getByRole('button', { name: 'Add folders' }));
    await settle(() => toastText() !== '');
    expect(toastText()).toBe("✓Folder chosen — Quorix Desktop doesn't send it anywhere");
    expect(host.callsOf('plugin:dialog|open')).toEqual([{ options: { directory: true, multiple: true, title: 'Choose folders for Local Folders' } }]);
    expect([statusOf(), listed(), kept()]).toEqual(['2 folders chosen', ['/srv/contracts', '/home/me/Docs'], ['/srv/contracts', '/home/me/Docs']]);
    expect(within(localCard()).getByText("Kept on this device. Quorix Desktop doesn't send them anywhere.")).toBeTruthy();
    await settle(() => reports.length > 0);
    expect(reports.every((states) => !Object.hasOwn(states, 'local_folders'))).toBe(true);
  });

  it.each<[string, Parameters<typeof installFakeHost>[0], 'choose' | 'remove', string, string]>([
    [
      'a save the host refuses',
      { preferences: { local_folders: ['/srv/contracts'] }, answers: { 'plugin:dialog|open': { value: ['docs'] }, save_preferences: { error: '`local_folders`: a folder must be an absolute path' } } },
      'choose',
      "✗Couldn't keep the chosen folders — `local_folders`: a folder must be an absolute path",
      '⚠ Not saved on this device (`local_folders`: a folder must be an absolute path).',
    ],
    [
      'a removal the host cannot save',
      { preferences: { local_folders: ['/srv/contracts'] }, answers: { save_preferences: { error: 'disk full' } } },
      'remove',
      "✗Couldn't remove the folder — disk full",
      '⚠ Not saved on this device (disk full).',
    ],
    [
      'more than the host keeps',
      { preferences: { local_folders: many(31) }, answers: { 'plugin:dialog|open': { value: ['/new/one', '/new/two'] } } },
      'choose',
      "✗Couldn't keep the chosen folders — Local Folders holds at most 32 folders",
      '',
    ],
  ])('%s: the toast says so, and the card keeps showing what this device keeps', async (_, options, action, toast, note) => {
    withHost(options);
    show();
    await settle(() => listed().length > 0);
    const before = listed();
    fireEvent.click(within(localCard()).getByRole('button', action === 'choose' ? { name: 'Add folders' } : { name: `Remove ${before[0]}` }));
    await settle(() => toastText() !== '');
    expect(toastText()).toBe(toast);
    expect(listed()).toEqual(before);
    expect(kept()).toEqual(before);
    expect(localCard().textContent).toContain(note);
  });

  it('a list the host cannot read shows no count and says why', async () => {
    withHost({ answers: { load_preferences: { error: 'no settings file' } } });
    show();
    await settle(() => localCard().textContent.includes('⚠'));
    expect(statusOf()).toBe('—');
    expect(within(localCard()).getByText('⚠ The folders chosen before could not be read (no settings file).')).toBeTruthy();
    expect(within(localCard()).getByRole('button', { name: 'Choose folders' })).toBeTruthy();
  });

  it('two removals in a row each start from the list the one before left', async () => {
    withHost({ preferences: { local_folders: ['/a', '/b', '/c'] }, held: ['save_preferences'] });
    show();
    await settle(() => listed().length === 3);
    fireEvent.click(within(localCard()).getByRole('button', { name: 'Remove /a' }));
    fireEvent.click(within(localCard()).getByRole('button', { name: 'Remove /b' }));
    expect(document.activeElement).toBe(within(localCard()).getByRole('button', { name: 'Add folders' }));
    await settle(() => host.heldCount('save_preferences') === 1);
    host.release('save_preferences');
    await settle(() => host.heldCount('save_preferences') === 1);
    host.release('save_preferences');
    await settle(() => listed().length === 1);
    expect([listed(), kept(), host.callsOf('save_preferences')]).toEqual([
      ['/c'],
      ['/c'],
      [{ changes: { local_folders: ['/b', '/c'] } }, { changes: { local_folders: ['/c'] } }],
    ]);
  });
});
