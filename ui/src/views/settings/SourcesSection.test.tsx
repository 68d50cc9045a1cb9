// The sources' rows in Settings against the fake memory service on loopback,
// reached through the fake host: what the service says when Settings opens,
// over what the Sources view heard before.
import { cleanup, render, waitFor } from '@testing-library/preact';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { startFakeMemoryService, type FakeMemoryService } from '../../../../tests/fixtures/fake-memory-service/server.mjs';
import { installFakeHost, type FakeHost } from '../../../tests/fakeHost.mjs';
import { forwardExchange } from '../../../tests/forwardExchange.mjs';
import type { ConnectorStates } from '../../model';
import { SourcesSection } from './SourcesSection';

let fake: FakeMemoryService;
let host: FakeHost;

beforeAll(async () => {
  fake = await startFakeMemoryService({ port: 0 });
});
afterAll(() => fake.close());
beforeEach(() => {
  fake.control.reset();
  host = installFakeHost();
  window.__fakeHostForward = forwardExchange;
});
afterEach(() => {
  cleanup();
  host.uninstall();
});

const Heard = { connected: true, lastSync: '3d ago', errors: 0, lastError: null };
const rows = () => [...document.querySelectorAll('li')].map((row) => row.textContent);
const statusRequests = () => fake.control.requests('connectorStatus').map((request) => [request.slug, request.query.tenant_id]);

function show(apiBase: string, heard: ConnectorStates = {}) {
  return render(<SourcesSection apiBase={apiBase} tenantId="t-1" connectorStates={heard} onManage={() => {}} />);
}

describe('when Settings opens', () => {
  it("asks once per connector and shows the service's word, over what Sources heard before", async () => {
    fake.control.setConnector('gmail', { connected: true, last_sync_at: new Date(Date.now() - 12 * 60_000).toISOString() });
    show(fake.url, { google_drive: Heard });
    expect(rows().slice(0, 3)).toEqual(['Google Drivesynced 3d agoConnected', 'GmailChecking…', 'Local FoldersChecking…']);
    await waitFor(() => expect(rows().slice(0, 3)).toEqual(['Google DriveNot connected', 'Gmailsynced 12m agoConnected', 'Local FoldersNone chosen']));
    expect(statusRequests()).toEqual([
      ['google-drive', 't-1'],
      ['gmail', 't-1'],
    ]);
  });

  it.each([
    ['a service that cannot be reached', 'http://127.0.0.1:9', null],
    ['a refusal', null, { status: 503 }],
  ])('after %s a source heard before keeps that record, and one never heard says nothing', async (_, address, override) => {
    if (override !== null) fake.control.set('connectorStatus', override);
    show(address ?? fake.url, { gmail: Heard });
    if (address === null) await fake.control.waitForRequests('connectorStatus', 2);
    await waitFor(() => expect(rows().slice(0, 2)).toEqual(['Google Drive—', 'Gmailsynced 3d agoConnected']));
  });

  it.each([
    ['two folders kept on this device', { preferences: { local_folders: ['/home/ana/Reports', '/home/ana/Specs'] } }, 'Local Folders2 folders chosen'],
    ['one', { preferences: { local_folders: ['/home/ana/Reports'] } }, 'Local Folders1 folder chosen'],
    ["this device's settings unreadable", { answers: { load_preferences: { error: 'settings.json: Permission denied' } } }, 'Local Folders—'],
  ])('Local Folders counts what is chosen here, never asking the service: %s', async (_, hostState, row) => {
    host.uninstall();
    host = installFakeHost(hostState);
    window.__fakeHostForward = forwardExchange;
    show(fake.url);
    await waitFor(() => expect(rows()[2]).toBe(row));
    await fake.control.waitForRequests('connectorStatus', 2);
    expect(statusRequests().map(([slug]) => slug)).toEqual(['google-drive', 'gmail']);
  });

  it('asks again for another address, and an answer for the old one is dropped', async () => {
    fake.control.set('connectorStatus', { delayMs: 300, body: { connected: true } });
    const view = show(fake.url);
    await waitFor(() => expect(statusRequests()).toHaveLength(2));
    view.rerender(<SourcesSection apiBase="http://127.0.0.1:9" tenantId="t-1" connectorStates={{}} onManage={() => {}} />);
    await waitFor(() => expect(rows().slice(0, 2)).toEqual(['Google Drive—', 'Gmail—']));
    await new Promise((resolve) => setTimeout(resolve, 400));
    expect(rows().slice(0, 2)).toEqual(['Google Drive—', 'Gmail—']);
  });
});
