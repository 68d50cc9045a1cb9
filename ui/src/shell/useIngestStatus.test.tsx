// The shell's one ingest poll, shown through Home as the shell shows it: the
// schedule on a fake clock with the requests answered by a stubbed fetch
// behind the fake host, then each way a real service fails it, against the
// fake memory service on loopback (in this process, on the same clock).
import { act, cleanup, render, screen } from '@testing-library/preact';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { startFakeMemoryService, type EndpointOverride, type FakeMemoryService } from '../../../tests/fixtures/fake-memory-service/server.mjs';
import { installFakeHost } from '../../tests/fakeHost.mjs';
import { forwardExchange } from '../../tests/forwardExchange.mjs';
import { collectUnhandledRejections } from '../../tests/unhandledRejections';
import { readIngestStatus } from '../services/readers';
import { getIngestStatus } from '../services/memoryService';
import type { HealthState } from '../model';
import { HomeView } from '../views/home/HomeView';
import { advance as advanceReal } from '../../tests/testClock';
import { documentTotalOf, IdlePollMs, ShellIngestTimeoutMs, useIngestStatus } from './useIngestStatus';

vi.mock('../services/memoryService', { spy: true });

const Api = 'http://127.0.0.1:9000';
const Online: HealthState = { status: 'ok', latency: 12 };

function PolledHome({ apiBase, active = true }: { apiBase: string; active?: boolean }) {
  const ingest = useIngestStatus(apiBase, active);
  return <HomeView ingest={ingest} workspaceName="Acme" health={Online} onAsk={() => {}} onBriefing={() => {}} />;
}

const tile = (label: string) => document.querySelector(`[data-stat="${label}"]`)!.children[2].textContent;
const statusWith = (fields: object) => ({ knowledge_base: { total_documents: 1234, total_chunks: 200, outdated_chunks: 30 }, connectors: [], recent_activity: [], ...fields });

afterEach(() => {
  cleanup();
  window.__fakeHost?.uninstall();
  vi.useRealTimers();
  vi.unstubAllGlobals();
  vi.clearAllMocks();
});

describe('schedule', () => {
  // Each ingest request takes the next reply; the last one repeats. The fake
  // host hands the request to the host's stand-in, which sends it with this fetch.
  let replies: (object | 'fail' | 'not-json')[];
  const fetchMock = vi.fn<(url: string) => Promise<Response>>(() => {
    const reply = replies.length > 1 ? replies.shift()! : replies[0];
    if (reply === 'fail') return Promise.reject(new TypeError('Failed to fetch'));
    return Promise.resolve(new Response(reply === 'not-json' ? '<html>' : JSON.stringify(reply), { status: 200 }));
  });
  const asked = () => fetchMock.mock.calls.map(([url]) => url);

  async function flush() {
    await act(async () => {
      for (let i = 0; i < 5; i++) await vi.advanceTimersByTimeAsync(0);
    });
  }
  async function advance(ms: number) {
    await act(async () => {
      await vi.advanceTimersByTimeAsync(ms);
    });
    await flush();
  }
  async function show(apiBase = Api, active = true) {
    const view = render(<PolledHome apiBase={apiBase} active={active} />);
    await flush();
    return view;
  }

  beforeEach(() => {
    vi.useFakeTimers();
    vi.stubGlobal('fetch', fetchMock);
    installFakeHost();
    window.__fakeHostForward = forwardExchange;
    replies = [statusWith({})];
    fetchMock.mockClear();
  });

  it('asks every 5 s while a connector syncs, then every 60 s once none does', async () => {
    replies = [statusWith({ connectors: [{ source_system: 'gmail', phase: 'syncing' }] }), statusWith({ connectors: [{ source_system: 'gmail', phase: 'syncing' }] }), statusWith({})];
    await show();
    expect(asked()).toEqual([`${Api}/ingest/status`]);
    await advance(5_000);
    expect(asked()).toHaveLength(2);
    await advance(5_000);
    expect(asked()).toHaveLength(3);
    await advance(59_000);
    expect(asked()).toHaveLength(3);
    await advance(1_000);
    expect(asked()).toHaveLength(4);
  });

  it('counts the period from each new record, not from the request', async () => {
    let release!: () => void;
    fetchMock.mockImplementationOnce(() => new Promise((resolve) => (release = () => resolve(new Response(JSON.stringify(statusWith({})), { status: 200 })))));
    await show();
    await advance(3_000);
    release();
    await flush();
    await advance(59_999);
    expect(asked()).toHaveLength(1);
    await advance(1);
    expect(asked()).toHaveLength(2);
  });

  it.each([['a network failure', 'fail'], ['a 2xx body that is not JSON', 'not-json']] as const)('keeps the last record after %s and keeps asking', async (_, failing) => {
    replies = [statusWith({}), failing];
    await show();
    await advance(60_000);
    expect(asked()).toHaveLength(2);
    expect(tile('Documents')).toBe(new Intl.NumberFormat().format(1234));
    await advance(60_000);
    expect(asked()).toHaveLength(3);
  });

  it('asks nothing until the configuration is stored', async () => {
    const { rerender } = await show(Api, false);
    await advance(120_000);
    expect(asked()).toEqual([]);
    rerender(<PolledHome apiBase={Api} />);
    await flush();
    expect(asked()).toHaveLength(1);
  });

  it('a new address drops the old record and asks the new one at once', async () => {
    let release!: () => void;
    const { rerender } = await show();
    expect(tile('Documents')).toBe(new Intl.NumberFormat().format(1234));
    // The old address's next answer is still on the way when the address changes.
    fetchMock.mockImplementationOnce(() => new Promise((resolve) => (release = () => resolve(new Response(JSON.stringify(statusWith({ knowledge_base: { total_documents: 7 } })), { status: 200 })))));
    await advance(60_000);
    replies = ['fail'];
    rerender(<PolledHome apiBase="http://127.0.0.1:9001" />);
    await flush();
    release();
    await flush();
    expect(asked()).toEqual([`${Api}/ingest/status`, `${Api}/ingest/status`, 'http://127.0.0.1:9001/ingest/status']);
    expect(tile('Documents')).toBe('—');
  });

  it('stops when the shell goes', async () => {
    const { unmount } = await show();
    unmount();
    await advance(120_000);
    expect(asked()).toHaveLength(1);
  });
});

describe('documentTotalOf', () => {
  it.each([
    ['no record yet', null, null],
    ['a total of 0, which an absent field also reads as', statusWith({ knowledge_base: { total_documents: 0 } }), null],
    ['a total', statusWith({}), 1234],
  ])('%s gives %s', (_, reply, total) => {
    expect(documentTotalOf(reply === null ? null : readIngestStatus(reply))).toBe(total);
  });
});

describe('a service in trouble', () => {
  // The troubles a real service has; the late ones end only by the request's time-out.
  const Troubles: Array<[string, EndpointOverride, boolean]> = [
    ['status 503', { status: 503 }, false],
    ['silence', { delayMs: 'never' }, true],
    ['a reset before the reply', { reset: 'before-reply' }, false],
    ['a reset mid-reply', { reset: 'mid-reply' }, false],
    ['a body that is not JSON', { rawBody: '<html><h1>502 Bad Gateway</h1></html>', contentType: 'text/html' }, false],
    ['a drip-fed body', { dripMs: 5_000 }, true],
  ];
  const StepMs = 250;
  const node = globalThis as unknown as { setImmediate: (callback: () => void) => unknown };
  const turn = () => act(() => new Promise<void>((resolve) => node.setImmediate(resolve)));
  const settled = () => vi.mocked(getIngestStatus).mock.settledResults;
  const ended = (nth: number) => (settled()[nth]?.type ?? 'incomplete') !== 'incomplete';

  /** Lets real I/O run and moves the fake clock in steps until `done` holds; returns the fake time that passed. */
  async function until(done: () => boolean, withinMs: number, what: string): Promise<number> {
    for (let passed = 0; ; passed += StepMs) {
      for (let count = 0; count < 4; count += 1) {
        await turn();
        if (done()) return passed;
      }
      if (passed >= withinMs) throw new Error(`${what}: not within ${withinMs} ms`);
      await advanceReal(StepMs);
    }
  }

  let fake: FakeMemoryService;
  beforeAll(async () => {
    fake = await startFakeMemoryService({ demo: true });
  });
  afterAll(() => fake.close());
  beforeEach(() => {
    fake.control.reset();
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval'] });
    installFakeHost();
    window.__fakeHostForward = forwardExchange;
  });

  it.each(Troubles)('%s: no figures, then the service\'s, kept through the next failure', async (_, override, late) => {
    const rejections = collectUnhandledRejections();
    fake.control.set('ingestStatus', override);
    const { container } = render(<PolledHome apiBase={fake.url} />);
    await until(() => vi.mocked(getIngestStatus).mock.calls.length > 0, StepMs, 'the first request');
    const passed = await until(() => ended(0), ShellIngestTimeoutMs + StepMs, 'its end');
    if (late) expect(passed).toBeGreaterThanOrEqual(ShellIngestTimeoutMs - StepMs);
    else expect(passed).toBeLessThan(ShellIngestTimeoutMs);
    // Nothing received yet: no figures, and no error shown.
    expect([tile('Documents'), tile('Freshness'), tile('Sources')]).toEqual(['—', '—', '—']);
    expect(screen.getByText('Activity will appear here as Quorix reads your sources.')).toBeTruthy();

    fake.control.clear('ingestStatus');
    await until(() => ended(1), IdlePollMs + StepMs, 'the next poll');
    expect(tile('Documents')).toBe('431');
    const known = container.textContent;
    fake.control.set('ingestStatus', override);
    await until(() => ended(2), IdlePollMs + ShellIngestTimeoutMs + StepMs, 'the poll after');
    expect(container.textContent).toBe(known);

    expect(settled().filter((outcome) => outcome.type === 'rejected')).toEqual([]);
    rejections.stop();
    expect(rejections.reasons).toEqual([]);
  });
});
