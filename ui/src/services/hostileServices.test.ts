// Every request the document makes, handed to the fake host and sent from
// there to a service on loopback that fails it in each way a real one can. Each ends in its caller's fallback: a value,
// never a throw, no promise rejection left unhandled, nothing later than its
// own time-out, and no connection left open once the caller has its answer.
// A reply that arrives whole but holds odd values is read without a throw,
// into a record that claims nothing the service did not report.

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
import { ingestFreshness, readAskReply, readBriefing, readConnectorStatus, readIngestStatus } from './readers';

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

// --- Odd values in a whole reply ---------------------------------------------

/** A value nested `depth` levels deep, built by a loop: JSON.parse of such text overflows the stack in some engines. */
function nested(depth: number, wrap: (inner: unknown) => unknown): unknown {
  let value: unknown = 'bottom';
  for (let level = 0; level < depth; level += 1) value = wrap(value);
  return value;
}

const Deep = 200_000;
const wideObject = () => Object.fromEntries(Array.from({ length: 10_000 }, (_, index) => [`key${index}`, 'x'.repeat(100)]));
const ingestOf = (knowledge_base: object) => readIngestStatus({ knowledge_base }).knowledge_base;
const freshnessOf = (knowledge_base: object) => ingestFreshness(readIngestStatus({ knowledge_base }));
const askScores = (reply: object) => {
  const answer = readAskReply({ answer: 'a', ...reply });
  return { confidence: answer?.confidence, freshness: answer?.freshness };
};
const briefingFigures = (reply: object) => {
  const briefing = readBriefing({ sections: {}, ...reply });
  return { confidence: briefing?.confidence, freshness: briefing?.freshness_score, sources: briefing?.source_count };
};
const connectedWithError = (last_error: unknown) => readConnectorStatus({ connected: true, consecutive_errors: 1, last_sync_at: '2026-06-02T08:00:00Z', last_error });

const OddValues: Array<[string, () => unknown, unknown]> = [
  [
    'a last_error nested 200,000 objects deep is short text, the rest read as sent',
    () => connectedWithError(nested(Deep, (a) => ({ a }))),
    { connected: true, lastSyncAt: '2026-06-02T08:00:00Z', errors: 1, lastError: '{"a":{"a":{"a":{"a":{…}}}}}' },
  ],
  ['a last_error nested 200,000 lists deep', () => connectedWithError(nested(Deep, (inner) => [inner])).lastError, '[[[[[…]]]]]'],
  ['a last_error 10,000 keys wide is cut short', () => (connectedWithError(wideObject()).lastError as string).length <= 201, true],
  ['a last_error of small JSON is that JSON', () => connectedWithError([1, true, null, { code: 'x' }]).lastError, '[1,true,null,{"code":"x"}]'],
  [
    'negative, fractional and infinite counts are no counts (1e400 parses as Infinity)',
    () => ingestOf({ total_documents: -1e308, total_chunks: JSON.parse('1e400') as number, outdated_chunks: 2.5 }),
    { total_documents: null, total_chunks: null, outdated_chunks: null },
  ],
  [
    'a count past Number.MAX_SAFE_INTEGER has lost its digits and is none; the largest exact one is kept',
    () => [ingestOf({ total_documents: 2 ** 53 }).total_documents, ingestOf({ total_documents: Number.MAX_SAFE_INTEGER }).total_documents],
    [null, Number.MAX_SAFE_INTEGER],
  ],
  ['a 310-digit count is none', () => ingestOf(JSON.parse(`{"total_documents":${'9'.repeat(310)}}`) as object).total_documents, null],
  ['freshness from a negative outdated count is none, not 150 %', () => freshnessOf({ total_chunks: 200, outdated_chunks: -100 }), null],
  ['freshness from more outdated chunks than chunks is none', () => freshnessOf({ total_chunks: 200, outdated_chunks: 300 }), null],
  ['freshness from counts left out is none: an empty memory has no share to show', () => freshnessOf({}), null],
  ['answer scores above 100 or below 0 are none', () => askScores({ confidence: 1e308, freshness_score: -5 }), { confidence: null, freshness: null }],
  ['answer scores at the edges are kept', () => askScores({ confidence: 100, freshness_score: 0 }), { confidence: 100, freshness: 0 }],
  [
    'briefing fractions outside 0 to 1 and a negative source count are none',
    () => briefingFigures({ confidence: 1e307, freshness_score: -5, source_count: -1e308 }),
    { confidence: null, freshness: null, sources: null },
  ],
  ['briefing figures at the edges are kept', () => briefingFigures({ confidence: 1, freshness_score: 0, source_count: 0 }), { confidence: 1, freshness: 0, sources: 0 }],
];

describe('odd values in a whole reply', () => {
  it.each(OddValues)('%s', (_, read, expected) => {
    expect(read()).toEqual(expected);
  });
});
