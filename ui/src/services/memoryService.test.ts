// Requests go through the fake host, whose stand-in for the host's side
// sends them to the fake memory service on loopback with Node's fetch.

import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { startFakeMemoryService, type FakeMemoryService } from '../../../tests/fixtures/fake-memory-service/server.mjs';
import { installFakeHost, type FakeHost } from '../../tests/fakeHost.mjs';
import { forwardExchange } from '../../tests/forwardExchange.mjs';
import { DefaultServiceAddress } from '../model';
import {
  DefaultTenantId,
  askMemory,
  getAuthUrl,
  getConnectorStatus,
  getHealth,
  getIngestStatus,
  getLatestBriefing,
  getServiceVersion,
  removeConnector,
  serviceAddress,
  syncConnector,
  tenantIdOf,
  type ServiceTarget,
} from './memoryService';

let fake: FakeMemoryService;
let target: ServiceTarget;
let host: FakeHost;

beforeAll(async () => {
  fake = await startFakeMemoryService();
  target = { apiBase: fake.url, tenantId: DefaultTenantId };
});
afterAll(() => fake.close());
beforeEach(() => {
  fake.control.reset();
  host = installFakeHost();
  window.__fakeHostForward = forwardExchange;
});
afterEach(() => host.uninstall());

describe('service address and tenant', () => {
  it.each([
    ['', DefaultServiceAddress],
    [undefined, DefaultServiceAddress],
    ['https://memory.example.com/api', 'https://memory.example.com/api'],
  ])('api_url %j → %s', (apiUrl, address) => {
    expect(serviceAddress(apiUrl)).toBe(address);
  });

  it.each([
    ['', DefaultTenantId],
    [null, DefaultTenantId],
    ['acme', 'acme'],
  ])('tenant_id %j → %s', (tenantId, tenant) => {
    expect(tenantIdOf(tenantId)).toBe(tenant);
  });
  it.each([
    ['a tenant that would add a parameter and cut the address', 't1&tenant_id=OTHER#frag'],
    ['a plain identifier', '9f1c2d3e-0000-4000-8000-00000000abcd'],
    ['spaces, plus and non-ASCII', 'Ünit 7 + co'],
  ])('%s reaches the service as one tenant, as it was', async (_, tenantId) => {
    const tenanted = { ...target, tenantId };
    await getConnectorStatus(tenanted, 'gmail');
    await getLatestBriefing(tenanted);
    await removeConnector(tenanted, 'gmail');
    for (const endpoint of ['connectorStatus', 'latestBriefing', 'removal'] as const) {
      const [received] = fake.control.requests(endpoint);
      const query = new URLSearchParams(received.rawQuery);
      expect(query.getAll('tenant_id'), endpoint).toEqual([tenantId]);
      expect([...query.keys()], endpoint).toEqual(['tenant_id']);
    }
  });
});

describe('request forms', () => {
  const json = { 'content-type': 'application/json' };
  it.each([
    ['health', () => getHealth(target.apiBase), 'GET', '/health', '', null],
    ['service version', () => getServiceVersion(target.apiBase), 'GET', '/health', '', null],
    ['connector status', () => getConnectorStatus(target, 'google-drive'), 'GET', '/connectors/google-drive/status', `tenant_id=${DefaultTenantId}`, null],
    ['sign-in address', () => getAuthUrl(target, 'gmail'), 'GET', '/connectors/gmail/auth-url', `tenant_id=${DefaultTenantId}`, null],
    ['sync', () => syncConnector(target, 'gmail'), 'POST', '/connectors/gmail/sync', '', { tenant_id: DefaultTenantId }],
    ['removal', () => removeConnector(target, 'google-drive'), 'DELETE', '/connectors/google-drive', `tenant_id=${DefaultTenantId}`, null],
    ['ingest status', () => getIngestStatus(target.apiBase), 'GET', '/ingest/status', '', null],
    ['ask', () => askMemory(target, '  What happened?\n'), 'POST', '/ask', '', { tenant_id: DefaultTenantId, query: 'What happened?', synthesize: true }],
    ['latest briefing', () => getLatestBriefing(target), 'GET', '/compiler/artifacts/latest', `tenant_id=${DefaultTenantId}`, null],
  ])('%s', async (_, send, method, path, rawQuery, body) => {
    await send();
    const [received] = fake.control.requests();
    expect({ method: received.method, path: received.path, rawQuery: received.rawQuery, body: received.body }).toEqual({
      method,
      path,
      rawQuery,
      body,
    });
    // A content type only with a body; no credentials of any kind.
    if (body) expect(received.headers).toMatchObject(json);
    else expect(received.headers).not.toHaveProperty('content-type');
    expect(received.headers).not.toHaveProperty('cookie');
    expect(received.headers).not.toHaveProperty('authorization');
  });

  it('percent-encodes the tenant, so it stays one value', async () => {
    await getConnectorStatus({ apiBase: fake.url, tenantId: 'acme+eu&x=1' }, 'gmail');
    expect(fake.control.requests()[0].rawQuery).toBe('tenant_id=acme%2Beu%26x%3D1');
  });

  it('asks the host to send no header but the Content-Type of a body: no cookies or credentials', async () => {
    await askMemory(target, 'q');
    await getHealth(target.apiBase);
    expect(host.callsOf('http_exchange').map((args) => args.headers)).toEqual([[['Content-Type', 'application/json']], []]);
  });
});

describe('replies', () => {
  it('reports health with the time to the response head', async () => {
    const result = await getHealth(fake.url, { timeoutMs: 5000 });
    expect(result).toMatchObject({ kind: 'ok', status: 200 });
    expect(result.kind === 'ok' && Number.isInteger(result.value.latencyMs)).toBe(true);
  });

  it.each([
    ['a non-success status with its number', { status: 503 }, { kind: 'status', status: 503 }],
    ['a version', { body: { version: '1.4.2' } }, { kind: 'ok', status: 200, value: { version: '1.4.2' } }],
    ['no version', { body: {} }, { kind: 'ok', status: 200, value: { version: null } }],
    ['a success that is not JSON as a failure', { rawBody: '<html>hello</html>' }, { kind: 'failure', reason: 'not-json' }],
  ])('service version: %s', async (_, override, expected) => {
    fake.control.set('health', override);
    expect(await getServiceVersion(fake.url, { timeoutMs: 6000 })).toMatchObject(expected);
  });

  it('probes health without reading the body, so any 2xx is healthy', async () => {
    fake.control.set('health', { rawBody: 'not json' });
    expect(await getHealth(fake.url)).toMatchObject({ kind: 'ok', status: 200 });
  });

  it.each([
    ['is_active false overriding connected', { body: { connected: true, is_active: false } }, { kind: 'ok', value: { connected: false } }],
    ['a non-success status', { status: 500 }, { kind: 'status', status: 500 }],
    ['a reply that is not JSON', { rawBody: 'oops' }, { kind: 'failure' }],
  ])('connector status: %s', async (_, override, expected) => {
    fake.control.set('connectorStatus:gmail', override);
    expect(await getConnectorStatus(target, 'gmail', { timeoutMs: 5000 })).toMatchObject(expected);
  });

  it.each([
    ['an address', { body: { auth_url: 'https://accounts.example/o?x=1' } }, { kind: 'ok', value: 'https://accounts.example/o?x=1' }],
    ['a success without one', { body: {} }, { kind: 'failure', reason: 'unexpected-reply' }],
    ['a non-success status', { status: 502 }, { kind: 'status', status: 502 }],
  ])('sign-in address: %s', async (_, override, expected) => {
    fake.control.set('authUrl', override);
    expect(await getAuthUrl(target, 'google-drive', { timeoutMs: 6000 })).toMatchObject(expected);
  });

  it.each([
    ['a success', { body: { documents_changed: 12 } }, { kind: 'ok', status: 200, value: { documentsChanged: 12 } }],
    ['a success without the count', { body: {} }, { kind: 'ok', value: { documentsChanged: 0 } }],
    ['a 500 with detail', { status: 500, body: { detail: 'Google token expired' } }, { kind: 'status', status: 500, detail: 'Google token expired' }],
    ['a refusal without detail', { status: 409, body: {} }, { kind: 'status', status: 409, detail: null }],
    ['a 500 with an empty body as a failure', { status: 500, rawBody: '' }, { kind: 'failure' }],
  ])('sync: %s', async (_, override, expected) => {
    fake.control.set('sync', override);
    expect(await syncConnector(target, 'google-drive')).toMatchObject(expected);
  });

  it.each([
    [200, { status: 200 }],
    [404, { status: 404 }],
    [500, { status: 500, rawBody: 'not json' }],
  ])('removal answered %d counts as done', async (status, override) => {
    fake.control.set('removal', override);
    expect(await removeConnector(target, 'gmail')).toEqual({ kind: 'done', status });
  });

  it('removal fails only on the network', async () => {
    const closed = await startFakeMemoryService();
    await closed.close();
    expect(await removeConnector({ apiBase: closed.url, tenantId: DefaultTenantId }, 'gmail')).toMatchObject({ kind: 'failure', reason: 'refused' });
  });

  it('reads an ingest status without knowledge_base as an empty memory', async () => {
    fake.control.set('ingestStatus', { body: { connectors: [{ source_system: 'gmail', phase: 'syncing' }] } });
    expect(await getIngestStatus(fake.url, { timeoutMs: 5000 })).toEqual({
      kind: 'ok',
      status: 200,
      value: {
        knowledge_base: { total_documents: 0, total_chunks: 0, outdated_chunks: 0 },
        connectors: [{ source_system: 'gmail', phase: 'syncing' }],
        recent_activity: [],
      },
    });
  });

  it.each([
    ['a synthesized answer', { body: { answer: '', synthesized_answer: 'From synthesis' } }, { kind: 'ok', value: { answer: 'From synthesis' } }],
    ['no answer as a success without one', { body: { answer: '' } }, { kind: 'ok', value: null }],
    ['a non-success status', { status: 500 }, { kind: 'status', status: 500 }],
    ['a reply that is not JSON', { rawBody: 'Internal Server Error' }, { kind: 'failure' }],
  ])('ask: %s', async (_, override, expected) => {
    fake.control.set('ask', override);
    expect(await askMemory(target, 'What happened?', { timeoutMs: 20_000 })).toMatchObject(expected);
  });

  it.each([
    ['an artifact', { body: { sections: { risks: ['Late steel'] } } }, { kind: 'ok', value: { sections: { risks: ['Late steel'] } } }],
    ['a success without sections', { body: { title: 'Morning Briefing' } }, { kind: 'ok', value: null }],
    ['no briefing yet', {}, { kind: 'status', status: 404 }],
  ])('latest briefing: %s', async (_, override, expected) => {
    if ('body' in override) fake.control.set('latestBriefing', override);
    expect(await getLatestBriefing(target, { timeoutMs: 6000 })).toMatchObject(expected);
  });
});

describe('time-outs', () => {
  it('abandons a request that gets no answer, as a failure', async () => {
    fake.control.set('ask', { delayMs: 'never' });
    const result = await askMemory(target, 'q', { timeoutMs: 50 });
    expect(result).toMatchObject({ kind: 'failure', reason: 'timeout' });
    expect(fake.control.requests('ask')).toHaveLength(1);
  });

  it('closes the connection it abandons', async () => {
    fake.control.set('connectorStatus', { delayMs: 'never' });
    await getConnectorStatus(target, 'gmail', { timeoutMs: 50 });
    await vi.waitFor(() => expect(fake.control.requests('connectorStatus')[0].state).toBe('abandoned'), { timeout: 5000 });
  });

  it('waits for a slow reply when no time-out is set', async () => {
    fake.control.set('sync', { delayMs: 200, body: { documents_changed: 3 } });
    expect(await syncConnector(target, 'gmail')).toMatchObject({ kind: 'ok', value: { documentsChanged: 3 } });
  });

  it('reports an address that cannot be reached as a failure', async () => {
    expect(await getHealth('not an address', { timeoutMs: 5000 })).toMatchObject({ kind: 'failure' });
  });
});
