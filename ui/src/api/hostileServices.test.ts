// Every request the document makes, handed to the fake host and sent from
// there to a service on loopback that fails it in each way a real one can. Each ends in its caller's fallback: a value,
// never a throw, no promise rejection left unhandled, nothing later than its
// own time-out, and no connection left open once the caller has its answer.

import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  startFakeMemoryService,
  type EndpointName,
  type EndpointOverride,
  type FakeMemoryService,
} from '../../../tests/fixtures/fake-memory-service/server.mjs';
import { installFakeHost, type FakeHost } from '../../tests/fakeHost.mjs';
import { forwardExchange } from '../../tests/forwardExchange.mjs';
import { collectUnhandledRejections, type UnhandledRejections } from '../../tests/unhandledRejections';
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
  syncConnector,
} from './memoryService';
import { askProvider, type ProviderSetup } from './provider';

// Stands in for each caller's own time-out (4 to 25 s) where the request
// takes one; a drip of one byte per DripMs is slower than it for any body.
const TimeoutMs = 300;
const DripMs = 200;
// Room for a loaded machine; a request that hangs runs into the test's own limit.
const LateMs = 1_500;

let fake: FakeMemoryService;

type Trouble = 'refused' | 'no head in time' | 'broken before the head' | 'a bad body after a 200 head' | 'a body too slow after a 200 head';

const Hostilities: Array<[string, EndpointOverride, Trouble]> = [
  ['status 503', { status: 503 }, 'refused'],
  ['silence', { delayMs: 'never' }, 'no head in time'],
  ['a drip-fed head', { dripMs: DripMs, dripHead: true }, 'no head in time'],
  ['a reset before the reply', { reset: 'before-reply' }, 'broken before the head'],
  ['a body that is not JSON', { rawBody: '<html><h1>502 Bad Gateway</h1></html>', contentType: 'text/html' }, 'a bad body after a 200 head'],
  ['a reset mid-reply', { reset: 'mid-reply' }, 'a bad body after a 200 head'],
  ['a drip-fed body', { dripMs: DripMs }, 'a body too slow after a 200 head'],
];

interface RequestCase {
  name: string;
  endpoint: EndpointName;
  /** Sends the request, with the short time-out when its caller sets one. */
  send: () => Promise<unknown>;
  /** Whether its callers set a time-out; those that do not wait as long as the network does. */
  timed: boolean;
  refused: unknown;
  /** What a 200 head gives when the body is never read; absent when the body must be read. */
  headOnly?: unknown;
  failure: unknown;
}

const target = () => ({ apiBase: fake.url, tenantId: DefaultTenantId });
const timeout = { timeoutMs: TimeoutMs };
const Failure = { kind: 'failure' };

const Requests: RequestCase[] = [
  {
    name: 'health probe (shell)',
    endpoint: 'health',
    send: () => getHealth(fake.url, timeout),
    timed: true,
    refused: { kind: 'status', status: 503 },
    headOnly: { kind: 'ok', status: 200 },
    failure: Failure,
  },
  { name: 'service version (Settings)', endpoint: 'health', send: () => getServiceVersion(fake.url, timeout), timed: true, refused: { kind: 'status', status: 503 }, failure: Failure },
  {
    name: 'connector status',
    endpoint: 'connectorStatus',
    send: () => getConnectorStatus(target(), 'google-drive', timeout),
    timed: true,
    refused: { kind: 'status', status: 503 },
    failure: Failure,
  },
  { name: 'sign-in address', endpoint: 'authUrl', send: () => getAuthUrl(target(), 'gmail', timeout), timed: true, refused: { kind: 'status', status: 503 }, failure: Failure },
  {
    name: 'sync (Sources, tray)',
    endpoint: 'sync',
    send: () => syncConnector(target(), 'google-drive'),
    timed: false,
    refused: { kind: 'status', status: 503, detail: 'Fake failure 503' },
    failure: Failure,
  },
  {
    name: 'removal',
    endpoint: 'removal',
    send: () => removeConnector(target(), 'gmail'),
    timed: false,
    refused: { kind: 'done', status: 503 },
    headOnly: { kind: 'done', status: 200 },
    failure: Failure,
  },
  { name: 'ingest status', endpoint: 'ingestStatus', send: () => getIngestStatus(fake.url, timeout), timed: true, refused: { kind: 'status', status: 503 }, failure: Failure },
  { name: 'ask', endpoint: 'ask', send: () => askMemory(target(), 'What happened this week?', timeout), timed: true, refused: { kind: 'status', status: 503 }, failure: Failure },
  {
    name: 'latest briefing',
    endpoint: 'latestBriefing',
    send: () => getLatestBriefing(target(), timeout),
    timed: true,
    refused: { kind: 'status', status: 503 },
    failure: Failure,
  },
  ...(
    [
      ['Anthropic', 'providerMessages', () => ({ provider: 'anthropic', key: 'sk-test' })],
      ['OpenAI', 'providerChatCompletions', () => ({ provider: 'openai', key: 'sk-test' })],
      ["a server of one's own", 'providerChatCompletions', () => ({ provider: 'local', address: `${fake.url}/v1`, model: 'm' })],
    ] satisfies Array<[string, EndpointName, () => ProviderSetup]>
  ).map(([who, endpoint, setup]) => ({
    name: `AI provider fallback (${who})`,
    endpoint,
    send: () => askProvider({ question: 'q', setup: setup(), workspaceName: '', docCount: 1, connectedSourceIds: [] }, { base: fake.url, ...timeout }),
    timed: true,
    refused: { kind: 'failure' },
    failure: { kind: 'failure' },
  })),
];

/** The caller's outcome, or null where the request has no time-out and so waits as long as the service does. */
function expectedOutcome(request: RequestCase, trouble: Trouble): unknown {
  switch (trouble) {
    case 'refused':
      return request.refused;
    case 'no head in time':
      return request.timed ? request.failure : null;
    case 'broken before the head':
      return request.failure;
    case 'a bad body after a 200 head':
      return request.headOnly ?? request.failure;
    case 'a body too slow after a 200 head':
      return request.headOnly ?? (request.timed ? request.failure : null);
  }
}

const Cases = Requests.flatMap((request) =>
  Hostilities.flatMap(([hostility, override, trouble]) => {
    const expected = expectedOutcome(request, trouble);
    return expected === null ? [] : [{ label: `${request.name}: ${hostility}`, request, override, expected }];
  }),
);

let rejections: UnhandledRejections;
let host: FakeHost;

beforeAll(async () => {
  // The demo data answers every request with 200, so each trouble below is the override's alone.
  fake = await startFakeMemoryService({ demo: true });
});
afterAll(() => fake.close());
beforeEach(() => {
  fake.control.reset();
  host = installFakeHost();
  window.__fakeHostForward = forwardExchange;
  rejections = collectUnhandledRejections();
});
afterEach(() => {
  host.uninstall();
  rejections.stop();
});

describe('a hostile service', () => {
  it.each(Cases)('$label', async ({ request, override, expected }) => {
    fake.control.set(request.endpoint, override);
    const started = performance.now();
    await expect(request.send()).resolves.toMatchObject(expected as object);
    if (request.timed) expect(performance.now() - started).toBeLessThan(TimeoutMs + LateMs);
    // The connection is closed, answered or given up, rather than left to drip.
    await vi.waitFor(() => expect(fake.control.requests(request.endpoint).at(-1)?.state).not.toBe('pending'), { timeout: LateMs });
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(rejections.reasons).toEqual([]);
  });
});
