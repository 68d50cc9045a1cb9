// The build's timeline on a fake clock, with the ingest status from the fake
// memory service through the fake host (in this process, so its replies
// follow the same clock).
import { cleanup, render, screen } from '@testing-library/preact';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { startFakeMemoryService, type FakeMemoryService } from '../../../../tests/fixtures/fake-memory-service/server.mjs';
import { installFakeHost, type FakeHost } from '../../../tests/fakeHost.mjs';
import { forwardExchange } from '../../../tests/forwardExchange.mjs';
import { BuildMemoryView } from './BuildMemoryView';
import { RingCircumference } from './ProgressRing';
import { advance, settle } from './testClock';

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

function show(apiBase = fake.url, connectors: string[] = []) {
  advanceTo.reset();
  const onDone = vi.fn();
  const view = render(<BuildMemoryView apiBase={apiBase} connectors={connectors} onDone={onDone} />);
  return { onDone, view };
}

describe('timeline', () => {
  it('steps the ring on the stage timers and hands on the service total 1.4 s after the last stage', async () => {
    fake.control.set('ingestStatus', { body: { knowledge_base: { total_documents: 1532 } } });
    const { onDone } = show(fake.url, ['google drive', 'gmail']);
    expect(items()).toBe('Starting…');
    await settle(() => items() === '1,532 items');
    expect(screen.getAllByRole('listitem').slice(-2).map((chip) => chip.textContent)).toEqual(['google drive', 'gmail']);

    for (const [at, percent] of [
      [1_999, 0],
      [2_000, 20],
      [4_400, 40],
      [6_300, 60],
      [8_500, 80],
      [10_199, 80],
      [10_200, 100],
    ]) {
      await advanceTo.to(at);
      expect([at, ring().getAttribute('aria-valuenow')]).toEqual([at, String(percent)]);
      const offset = Number(document.querySelector('[data-ring-arc]')!.getAttribute('stroke-dashoffset'));
      expect(offset).toBeCloseTo(RingCircumference * (1 - percent / 100));
    }
    expect(screen.getByRole('heading').textContent).toBe('Your company memory is ready.');
    await advanceTo.to(11_599);
    expect(onDone).not.toHaveBeenCalled();
    await advanceTo.to(11_600);
    expect(onDone.mock.calls).toEqual([[1532]]);
  });

  it.each([
    ['a service that is down', 'http://127.0.0.1:9'],
    ['a total of 0', null],
  ])('with %s the counter reads "Starting…" throughout and nothing is handed on', async (_, apiBase) => {
    const { onDone } = show(apiBase ?? fake.url);
    await settle(() => apiBase !== null || fake.control.requests('ingestStatus').length > 0);
    // Each stage's timer is set once the previous stage has rendered.
    for (const at of [2_000, 4_400, 6_300, 8_500, 10_200, 11_600]) await advanceTo.to(at);
    await settle();
    expect(items()).toBe('Starting…');
    expect(screen.queryByRole('list', { name: 'Connected sources' })).toBeNull();
    expect(onDone.mock.calls).toEqual([[undefined]]);
  });

  it('leaving before the hand-off cancels the stages, the hand-off and the ingest poll', async () => {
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
