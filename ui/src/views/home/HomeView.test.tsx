import { act, cleanup, render, screen } from '@testing-library/preact';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeHost } from '../../../tests/fakeHost.mjs';
import { forwardExchange } from '../../../tests/forwardExchange.mjs';
import type { HealthState } from '../../model';
import { Palette } from '../../theme/palette';
import { HomeView } from './HomeView';

const Api = 'http://127.0.0.1:9000';
const Online: HealthState = { status: 'ok', latency: 12 };

// Each ingest request takes the next reply; the last one repeats. The fake
// host hands the request to the host's stand-in, which sends it with this fetch.
let replies: (object | 'fail' | 'not-json')[];
const fetchMock = vi.fn<(url: string) => Promise<Response>>(() => {
  const reply = replies.length > 1 ? replies.shift()! : replies[0];
  if (reply === 'fail') return Promise.reject(new TypeError('Failed to fetch'));
  return Promise.resolve(new Response(reply === 'not-json' ? '<html>' : JSON.stringify(reply), { status: 200 }));
});

const statusWith = (fields: object) => ({ knowledge_base: { total_documents: 1234, total_chunks: 200, outdated_chunks: 30 }, connectors: [], recent_activity: [], ...fields });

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

async function renderHome(health: HealthState = Online) {
  const view = render(<HomeView apiBase={Api} workspaceName="" health={health} onAsk={() => {}} onBriefing={() => {}} />);
  await flush();
  return view;
}

const tile = (label: string) => document.querySelector(`[data-stat="${label}"]`) as HTMLElement;
const tileValue = (label: string) => tile(label).children[2].textContent;
const accent = (label: string) => (tile(label).querySelector('[data-accent]') as HTMLElement).style.background;

beforeEach(() => {
  vi.useFakeTimers();
  vi.stubGlobal('fetch', fetchMock);
  installFakeHost();
  window.__fakeHostForward = forwardExchange;
  replies = [statusWith({})];
});

afterEach(() => {
  cleanup();
  window.__fakeHost?.uninstall();
  vi.useRealTimers();
  vi.unstubAllGlobals();
  fetchMock.mockClear();
});

describe('figures', () => {
  it.each([
    ['30 of 200 outdated', '85%', 200, 30, Palette.gold],
    ['20 of 200 outdated', '90%', 200, 20, Palette.jade],
    ['no chunks', '100%', 0, 0, Palette.jade],
  ])('%s gives a freshness of %s', async (_, shown, total, outdated, color) => {
    replies = [statusWith({ knowledge_base: { total_documents: 5, total_chunks: total, outdated_chunks: outdated } })];
    await renderHome();
    expect(tileValue('Freshness')).toBe(shown);
    expect(accent('Freshness')).toContain(color);
  });

  it('counts every connector that is not disconnected, rows or not, and shows "—" for none', async () => {
    replies = [
      statusWith({
        connectors: [
          { source_system: 'google_drive', phase: 'idle' },
          { source_system: 'slack', phase: 'live' },
          { source_system: 'gmail', phase: 'disconnected' },
        ],
      }),
    ];
    await renderHome();
    expect(tileValue('Sources')).toBe('2');
    cleanup();
    replies = [statusWith({})];
    await renderHome();
    expect(tileValue('Sources')).toBe('—');
  });

  it.each([
    ['syncing', 'Syncing', 'rgb(91, 156, 246)'],
    ['error', 'Error', 'rgb(240, 96, 112)'],
    ['idle', 'Live', 'rgb(0, 223, 162)'],
    ['disconnected', '—', 'rgb(51, 61, 84)'],
    ['', '—', 'rgb(51, 61, 84)'],
  ])('a Google Drive phase of "%s" reads %s', async (phase, word, color) => {
    replies = [statusWith({ connectors: [{ source_system: 'google_drive', phase }] })];
    await renderHome();
    const row = document.querySelector('[data-source="google_drive"]')!;
    expect(row.textContent).toBe(`Google Drive${word}`);
    expect((row.lastElementChild as HTMLElement).style.color).toBe(color);
  });

  it('shows the first seven of ten activities, in order', async () => {
    const activity = Array.from({ length: 10 }, (_, index) => ({ type: 'success', label: `Event ${index + 1}`, ago: `${index}m ago` }));
    replies = [statusWith({ recent_activity: activity })];
    await renderHome();
    const rows = screen.getAllByRole('listitem').filter((row) => row.hasAttribute('data-type'));
    expect(rows.map((row) => row.textContent)).toEqual(activity.slice(0, 7).map((entry) => `${entry.label}${entry.ago}`));
  });

  it('while health is "checking" the header says "Offline" even with a record shown', async () => {
    await renderHome({ status: 'checking', latency: null });
    expect(document.querySelector('[data-meta]')!.textContent).toBe('Memory service offline — showing last known state');
    expect(document.querySelector('[data-live-pill]')!.textContent).toBe('Offline');
    expect(tileValue('Documents')).toBe(new Intl.NumberFormat().format(1234));
  });
});

describe('polling', () => {
  const asked = () => fetchMock.mock.calls.length;

  it('asks every 5 s while a connector syncs, then every 60 s once none does', async () => {
    replies = [statusWith({ connectors: [{ source_system: 'gmail', phase: 'syncing' }] }), statusWith({ connectors: [{ source_system: 'gmail', phase: 'syncing' }] }), statusWith({})];
    await renderHome();
    expect(asked()).toBe(1);
    await advance(5_000);
    expect(asked()).toBe(2);
    await advance(5_000);
    expect(asked()).toBe(3);
    await advance(59_000);
    expect(asked()).toBe(3);
    await advance(1_000);
    expect(asked()).toBe(4);
  });

  it('counts the period from each new record, not from the request', async () => {
    let release!: () => void;
    fetchMock.mockImplementationOnce(() => new Promise((resolve) => (release = () => resolve(new Response(JSON.stringify(statusWith({})), { status: 200 })))));
    await renderHome();
    await advance(3_000);
    release();
    await flush();
    await advance(59_999);
    expect(asked()).toBe(1);
    await advance(1);
    expect(asked()).toBe(2);
  });

  it.each([['a network failure', 'fail'], ['a 2xx body that is not JSON', 'not-json']] as const)('keeps the last record after %s and keeps asking', async (_, failing) => {
    replies = [statusWith({}), failing];
    await renderHome();
    await advance(60_000);
    expect(asked()).toBe(2);
    expect(tileValue('Documents')).toBe(new Intl.NumberFormat().format(1234));
    await advance(60_000);
    expect(asked()).toBe(3);
  });

  it('stops when the view is left', async () => {
    const { unmount } = await renderHome();
    unmount();
    await advance(120_000);
    expect(asked()).toBe(1);
  });
});
