import { cleanup, render, screen } from '@testing-library/preact';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { readIngestStatus } from '../../services/readers';
import type { HealthState } from '../../model';
import { Palette } from '../../theme/palette';
import { HomeView } from './HomeView';

const Online: HealthState = { status: 'ok', latency: 12 };
const Offline: HealthState = { status: 'offline', latency: null };

// The record as the service sends it; the view is given what the reader makes
// of it, as the shell's poll gives it (shell/useIngestStatus.test.tsx).
let reply: object;

const statusWith = (fields: object) => ({ knowledge_base: { total_documents: 1234, total_chunks: 200, outdated_chunks: 30 }, connectors: [], recent_activity: [], ...fields });

function renderHome(health: HealthState = Online) {
  return render(<HomeView ingest={readIngestStatus(reply)} workspaceName="" health={health} onAsk={() => {}} onBriefing={() => {}} />);
}

const tile = (label: string) => document.querySelector(`[data-stat="${label}"]`) as HTMLElement;
const tileValue = (label: string) => tile(label).children[2].textContent;
const accent = (label: string) => (tile(label).querySelector('[data-accent]') as HTMLElement).style.background;

beforeEach(() => {
  reply = statusWith({});
});
afterEach(cleanup);

describe('figures', () => {
  it.each([
    ['30 of 200 outdated', '85%', 200, 30, Palette.gold],
    ['20 of 200 outdated', '90%', 200, 20, Palette.jade],
    ['no chunks', '—', 0, 0, Palette.ink3],
  ])('%s gives a freshness of %s', (_, shown, total, outdated, color) => {
    reply = statusWith({ knowledge_base: { total_documents: 5, total_chunks: total, outdated_chunks: outdated } });
    renderHome();
    expect(tileValue('Freshness')).toBe(shown);
    expect(accent('Freshness')).toContain(color);
  });

  it.each([
    ['online', Online, 'No figures from the memory service yet'],
    ['offline', Offline, 'Memory service offline — no figures yet'],
  ])('before the first record, %s: the figures are unknown, not zero', (_, health, meta) => {
    render(<HomeView ingest={null} workspaceName="" health={health} onAsk={() => {}} onBriefing={() => {}} />);
    expect(['Documents', 'Freshness', 'Sources'].map(tileValue)).toEqual(['—', '—', '—']);
    expect(accent('Freshness')).toContain(Palette.ink3);
    expect(document.querySelector('[data-meta]')!.textContent).toBe(meta);
  });

  it('counts the rows shown connected, each once, and shows "—" for none', () => {
    reply = statusWith({
      connectors: [
        { source_system: 'google_drive', phase: 'idle' },
        { source_system: 'google_drive', phase: 'syncing' },
        { source_system: 'local_folders', phase: 'error' },
        { source_system: 'slack', phase: 'live' },
        { source_system: 'gmail', phase: 'disconnected' },
      ],
    });
    renderHome();
    expect(tileValue('Sources')).toBe('2');
    cleanup();
    reply = statusWith({});
    renderHome();
    expect(tileValue('Sources')).toBe('—');
  });

  it.each([
    ['syncing', 'Syncing', 'rgb(91, 156, 246)'],
    ['error', 'Error', 'rgb(240, 96, 112)'],
    ['idle', 'Live', 'rgb(0, 223, 162)'],
    ['disconnected', '—', Palette.ink3],
    ['', '—', Palette.ink3],
  ])('a Google Drive phase of "%s" reads %s', (phase, word, color) => {
    reply = statusWith({ connectors: [{ source_system: 'google_drive', phase }] });
    renderHome();
    const row = document.querySelector('[data-source="google_drive"]')!;
    expect(row.textContent).toBe(`Google Drive${word}`);
    expect((row.lastElementChild as HTMLElement).style.color).toBe(color);
  });

  it('shows the first seven of ten activities, in order', () => {
    const activity = Array.from({ length: 10 }, (_, index) => ({ type: 'success', label: `Event ${index + 1}`, ago: `${index}m ago` }));
    reply = statusWith({ recent_activity: activity });
    renderHome();
    const rows = screen.getAllByRole('listitem').filter((row) => row.hasAttribute('data-type'));
    expect(rows.map((row) => row.textContent)).toEqual(activity.slice(0, 7).map((entry) => `${entry.label}${entry.ago}`));
  });

  it('while health is "checking" the header says "Offline" even with a record shown', () => {
    renderHome({ status: 'checking', latency: null });
    expect(document.querySelector('[data-meta]')!.textContent).toBe('Memory service offline — showing last known state');
    expect(document.querySelector('[data-live-pill]')!.textContent).toBe('Offline');
    expect(tileValue('Documents')).toBe(new Intl.NumberFormat().format(1234));
  });

  it.each([
    ['with figures', true, 'Memory service offline — certificate not trusted. Showing last known state.'],
    ['without figures', false, 'Memory service offline — certificate not trusted. No figures yet.'],
  ])('offline with a reason, %s: the line says why, the service\'s words isolated', (_, known, meta) => {
    const health: HealthState = { status: 'offline', latency: null, reason: 'certificate not trusted' };
    render(<HomeView ingest={known ? readIngestStatus(reply) : null} workspaceName="" health={health} onAsk={() => {}} onBriefing={() => {}} />);
    const line = document.querySelector('[data-meta]')!;
    expect(line.textContent).toBe(meta);
    expect(line.querySelector('bdi')!.textContent).toBe('certificate not trusted');
    expect(document.querySelector('[data-live-pill]')!.textContent).toBe('Offline');
  });
});
