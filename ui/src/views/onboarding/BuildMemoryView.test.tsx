// The build's walk-through on a fake clock, with the ingest status from the fake
import { EnglishTexts } from '../../texts/texts';
// memory service through the fake host (in this process, so its replies
// follow the same clock).
import { cleanup, render, screen } from '@testing-library/preact';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { startFakeMemoryService, type FakeMemoryService } from '../../../../tests/fixtures/fake-memory-service/server.mjs';
import { installFakeHost, type FakeHost } from '../../../tests/fakeHost.mjs';
import { forwardExchange } from '../../../tests/forwardExchange.mjs';
import { BuildMemoryView } from './BuildMemoryView';
import { BuildStages, HandOffMs } from './BuildStages';
import { RingCircumference } from './ProgressRing';
import { IngestPollMs, BuildIngestTimeoutMs } from './useServiceReport';
import { advance, settle } from '../../../tests/testClock';

let fake: FakeMemoryService;
let host: FakeHost;

beforeAll(async () => {
  fake = await startFakeMemoryService({ port: 0 });
});
afterAll(() => fake.close());
beforeEach(() => {
  fake.control.reset();
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval'] });
  host = installFakeHost();
  window.__fakeHostForward = forwardExchange;
});
afterEach(() => {
  cleanup();
  host.uninstall();
  vi.useRealTimers();
});

const advanceTo = (() => {
  let at = 0;
  return {
    reset: () => (at = 0),
    to: async (ms: number) => {
      await advance(ms - at);
      at = ms;
    },
  };
})();

const ring = () => screen.getByRole('progressbar', { name: 'Memory build' });
const items = () => document.querySelector('[data-build-items]')!.textContent;
const sourcesLine = () => document.querySelector('[data-build-sources]')?.textContent ?? null;
const heading = () => screen.getByRole('heading', { level: 1 }).textContent;
// The step whose detail the walk-through shows.
const shownStep = () => screen.getAllByRole('listitem').findIndex((row) => BuildStages.some((stage) => row.textContent === EnglishTexts.t(stage.label) + EnglishTexts.t(stage.detail)));
const arcOffset = () => Number(document.querySelector('[data-ring-arc]')!.getAttribute('stroke-dashoffset'));
const StepEnds = BuildStages.reduce<number[]>((ends, stage) => [...ends, (ends.at(-1) ?? 0) + stage.durationMs], []);
const WalkThroughMs = StepEnds.at(-1)!;

function show(apiBase = fake.url, connectors: string[] = []) {
  advanceTo.reset();
  const onDone = vi.fn();
  const view = render(<BuildMemoryView apiBase={apiBase} connectors={connectors} onDone={onDone} />);
  return { onDone, view };
}

describe('timeline', () => {
  it('walks through the steps on their timers while the ring and figures follow only the service, then hands on its total', async () => {
    fake.control.set('ingestStatus', {
      body: {
        knowledge_base: { total_documents: 1532 },
        connectors: [
          { source_system: 'google_drive', phase: 'live' },
          { source_system: 'gmail', phase: 'syncing' },
          { source_system: 'slack', phase: 'disconnected' },
        ],
      },
    });
    const { onDone } = show(fake.url, ['google drive', 'gmail']);
    expect([items(), ring().getAttribute('aria-valuenow'), sourcesLine()]).toEqual(['Asking the service…', null, null]);
    await settle(() => items() === '1,532 documents');
    expect(screen.getAllByRole('listitem').slice(-2).map((chip) => chip.textContent)).toEqual(['google drive', 'gmail']);

    // The service fails once: what it said last stays.
    fake.control.set('ingestStatus', { status: 503 });
    for (const [step, at] of [0, ...StepEnds.slice(0, -1)].entries()) {
      await advanceTo.to(at);
      await settle();
      expect([at, shownStep(), heading()]).toEqual([at, step, 'How Quorix builds your memory']);
      expect([items(), sourcesLine(), ring().getAttribute('aria-valuenow'), ring().getAttribute('aria-valuetext')]).toEqual([
        '1,532 documents',
        '1 of 2 sources read',
        '50',
        '1 of 2 sources read · 1,532 documents',
      ]);
      expect(arcOffset()).toBeCloseTo(RingCircumference / 2);
    }
    expect(fake.control.requests('ingestStatus').length).toBeGreaterThan(1);

    // Gmail is read: the ring says so at the next poll, not on a timer.
    fake.control.set('ingestStatus', { body: { knowledge_base: { total_documents: 1532 }, connectors: [{ source_system: 'gmail', phase: 'idle' }] } });
    await advanceTo.to(WalkThroughMs - 1);
    await settle(() => ring().getAttribute('aria-valuenow') === '100');
    expect(arcOffset()).toBeCloseTo(0);
    expect(heading()).toBe('How Quorix builds your memory');
    await advanceTo.to(WalkThroughMs);
    expect(heading()).toBe('Your company memory is ready.');
    expect(shownStep()).toBe(-1);
    await advanceTo.to(WalkThroughMs + HandOffMs - 1);
    expect(onDone).not.toHaveBeenCalled();
    await advanceTo.to(WalkThroughMs + HandOffMs);
    expect(onDone.mock.calls).toEqual([[1532]]);
  });

  it.each<[string, string | null, object | null, string, string, string | null, string | null]>([
    ['a service that is down', 'http://127.0.0.1:9', null, "Your memory service isn't answering.", 'No answer yet', null, null],
    ['a service that refuses', null, { status: 503 }, "Your memory service isn't answering.", 'No answer yet', null, null],
    ['an empty memory', null, null, 'Your memory is still being built.', '0 documents', null, null],
    ['a source still syncing', null, { body: { connectors: [{ source_system: 'gmail', phase: 'syncing' }] } }, 'Your memory is still being built.', '0 documents', '0', '0 of 1 source read'],
    ['a source read, no document counted', null, { body: { connectors: [{ source_system: 'gmail', phase: 'live' }] } }, 'Your company memory is ready.', '0 documents', '100', '1 of 1 source read'],
  ])('with %s the walk-through ends in "%s", and nothing is handed on', async (_, address, override, closing, figure, percent, sources) => {
    if (override !== null) fake.control.set('ingestStatus', override);
    const { onDone } = show(address ?? fake.url);
    await settle(() => items() !== 'Asking the service…');
    // Each step's timer is set once the previous step has rendered.
    for (const at of StepEnds.slice(0, -1)) await advanceTo.to(at);
    await advanceTo.to(WalkThroughMs - 1);
    expect(heading()).toBe('How Quorix builds your memory');
    await advanceTo.to(WalkThroughMs);
    await settle();
    expect([heading(), items(), ring().getAttribute('aria-valuenow'), sourcesLine()]).toEqual([closing, figure, percent, sources]);
    if (closing !== 'Your company memory is ready.') expect(screen.getByText(/Home will show/)).toBeTruthy();
    expect(screen.queryByRole('list', { name: 'Connected sources' })).toBeNull();
    await advanceTo.to(WalkThroughMs + HandOffMs);
    expect(onDone.mock.calls).toEqual([[undefined]]);
  });

  it('a service slower than the time-out is named slow, not silent, and is still asked every 5 s', async () => {
    fake.control.set('ingestStatus', { delayMs: BuildIngestTimeoutMs + 500 });
    show();
    await settle(() => fake.control.requests('ingestStatus').length === 1);
    // The clock walks the steps' ends, the time-out and the next poll in order.
    const marks = [...StepEnds, BuildIngestTimeoutMs, IngestPollMs - 1, IngestPollMs].sort((a, b) => a - b);
    for (const at of marks) {
      await advanceTo.to(at);
      await settle();
      if (at === BuildIngestTimeoutMs) expect(items()).toBe('Slow to answer');
      if (at === IngestPollMs - 1) expect(fake.control.requests('ingestStatus')).toHaveLength(1);
      if (at === IngestPollMs) await settle(() => fake.control.requests('ingestStatus').length === 2);
    }
    expect([heading(), items()]).toEqual(['Your memory service is slow to answer.', 'Slow to answer']);
    expect(screen.getByText(/no answer within 4 s and is asked again every 5 s/)).toBeTruthy();
    expect(fake.control.requests('ingestStatus')).toHaveLength(3);
  });

  it('leaving before the hand-off cancels the steps, the hand-off and the ingest poll', async () => {
    const { onDone, view } = show();
    await settle(() => fake.control.requests('ingestStatus').length === 1);
    await advanceTo.to(5_000);
    await settle(() => fake.control.requests('ingestStatus').length === 2);
    view.unmount();
    await advanceTo.to(30_000);
    await settle();
    expect(onDone).not.toHaveBeenCalled();
    expect(fake.control.requests('ingestStatus')).toHaveLength(2);
  });
});
