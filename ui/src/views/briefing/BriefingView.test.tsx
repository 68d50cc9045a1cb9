import { act, cleanup, fireEvent, render, screen } from '@testing-library/preact';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeHost } from '../../../tests/fakeHost.mjs';
import { forwardExchange } from '../../../tests/forwardExchange.mjs';
import { readBriefing } from '../../services/readers';
import { EnglishTexts, textsFor } from '../../texts/texts';
import { briefingDate, briefingFigures, briefingFooter } from './briefingMeta';
import { keptBriefingNote } from './keptBriefingNote';
import { BriefingView } from './BriefingView';
import { SampleBriefing } from './sampleBriefing';
import { Palette } from '../../theme/palette';

// The fake host hands each request to the host's stand-in, which sends it with this fetch.
let reply: { status: number; body: string };
const fetchMock = vi.fn<(url: string) => Promise<Response>>(() => Promise.resolve(new Response(reply.body, { status: reply.status })));

async function renderBriefing(props: { apiBase?: string; tenantId?: string; workspaceName?: string } = {}) {
  const view = render(<BriefingView apiBase="http://127.0.0.1:9000" tenantId="t-1" workspaceName="" onAsk={() => Promise.resolve()} {...props} />);
  await act(async () => {
    for (let i = 0; i < 5; i++) await new Promise((resolve) => setTimeout(resolve, 0));
  });
  return view;
}

const tabs = () => screen.getAllByRole('tab');
const meta = () => document.querySelector('[data-meta]')!.textContent;

beforeEach(() => {
  vi.stubGlobal('fetch', fetchMock);
  installFakeHost();
  window.__fakeHostForward = forwardExchange;
  reply = { status: 404, body: '{"detail":"none"}' };
});

afterEach(() => {
  cleanup();
  window.__fakeHost?.uninstall();
  vi.unstubAllGlobals();
  fetchMock.mockClear();
});

describe('meta line and footer', () => {
  it.each([
    ['the sample', SampleBriefing, ['247 sources', 'Confidence 91%', 'Freshness 97%'], 'Compiled from 247 indexed sources · refreshed nightly'],
    ['an artifact with no figures', { sections: {} }, [], 'Compiled from your indexed sources · refreshed nightly'],
    ['a confidence of 0.905 and 12 345 sources', { sections: {}, confidence: 0.905, source_count: 12345 }, ['12345 sources', 'Confidence 91%'], 'Compiled from 12345 indexed sources · refreshed nightly'],
    ['scores of 0', { sections: {}, confidence: 0, freshness_score: 0 }, ['Confidence 0%', 'Freshness 0%'], 'Compiled from your indexed sources · refreshed nightly'],
  ])('%s', (_, artifact, figures, footer) => {
    const read = artifact === SampleBriefing ? SampleBriefing : readBriefing(artifact)!;
    expect(briefingFigures(read, EnglishTexts)).toEqual(figures);
    expect(briefingFooter(read, EnglishTexts)).toBe(footer);
  });

  it('writes the date with the long weekday and month and no year', () => {
    expect(briefingDate(new Date(2025, 5, 2), textsFor({ language: 'en', locale: 'en-US' }))).toBe('Monday, June 2');
  });
});

describe('loading', () => {
  it('keeps the sample and its marker when the service has no briefing', async () => {
    await renderBriefing({ workspaceName: 'Acme' });
    expect(fetchMock).toHaveBeenCalledWith('http://127.0.0.1:9000/compiler/artifacts/latest?tenant_id=t-1', expect.anything());
    expect(tabs().map((tab) => tab.textContent)).toEqual(['What happened4', 'Needs attention4', 'Risks2', 'Decisions pending3']);
    expect(meta()).toBe('Acme · 247 sources · Confidence 91% · Freshness 97% · sample data');
  });

  it.each([
    ['without sections', 200, '{"confidence": 0.5}'],
    ['that is not JSON', 200, '<html>briefing</html>'],
  ])('keeps the sample for a 2xx reply %s', async (_, status, body) => {
    reply = { status, body };
    await renderBriefing();
    expect(meta()).toMatch(/ · sample data$/);
  });

  it('shows an accepted artifact whole: no sample figure, no marker, a missing section empty', async () => {
    reply = { status: 200, body: JSON.stringify({ sections: { what_happened: ['Proposal sent.', { text: 'Review closed.' }] } }) };
    await renderBriefing();
    expect(meta()).toBe('');
    expect(tabs().map((tab) => tab.textContent)).toEqual(['What happened2', 'Needs attention0', 'Risks0', 'Decisions pending0']);
    expect(screen.getAllByRole('listitem').map((item) => item.textContent)).toEqual(['Proposal sent.', 'Review closed.']);
  });

  it('asks again when the tenant changes, and shows no briefing of the earlier one meanwhile', async () => {
    reply = { status: 200, body: JSON.stringify({ sections: {}, source_count: 3 }) };
    const view = await renderBriefing();
    expect(meta()).toBe('3 sources');
    reply = { status: 503, body: '{}' };
    view.rerender(<BriefingView apiBase="http://127.0.0.1:9000" tenantId="t-2" workspaceName="" onAsk={() => Promise.resolve()} />);
    await act(() => new Promise((resolve) => setTimeout(resolve, 0)));
    expect(fetchMock).toHaveBeenLastCalledWith('http://127.0.0.1:9000/compiler/artifacts/latest?tenant_id=t-2', expect.anything());
    expect(meta()).toMatch(/ · sample data$/);
  });
});

describe('tabs', () => {
  it('arrow keys, Home and End move the selection and the focus, wrapping at the ends', async () => {
    await renderBriefing();
    const selected = () => tabs().find((tab) => tab.getAttribute('aria-selected') === 'true')!.textContent;
    tabs()[0].focus();
    for (const [key, expected] of [
      ['ArrowLeft', 'Decisions pending3'],
      ['ArrowRight', 'What happened4'],
      ['ArrowRight', 'Needs attention4'],
      ['End', 'Decisions pending3'],
      ['Home', 'What happened4'],
    ]) {
      fireEvent.keyDown(document.activeElement!, { key });
      expect(selected()).toBe(expected);
      expect(document.activeElement!.textContent).toBe(expected);
    }
    expect(tabs().map((tab) => tab.tabIndex)).toEqual([0, -1, -1, -1]);
  });

  it('"Needs attention": "via" only with a source, and any urgency but "high" in gold tones', async () => {
    reply = {
      status: 200,
      body: JSON.stringify({ sections: { needs_attention: [{ text: 'Phoenix late.', urgency: 'high', source: 'Plan.xlsx' }, { text: 'Survey closes.', urgency: 'low' }] } }),
    };
    await renderBriefing();
    fireEvent.click(screen.getByRole('tab', { name: /Needs attention/ }));
    const items = screen.getAllByRole('listitem');
    expect(items.map((item) => item.textContent)).toEqual(['Phoenix late.via Plan.xlsxhigh', 'Survey closes.low']);
    expect(items.map((item) => (item.querySelector('[data-urgency]') as HTMLElement).style.color)).toEqual([Palette.rose, Palette.gold]);
  });
});

describe('offline', () => {
  const kept = (source: string, fetchedAt: number) => ({
    briefing_kept: { value: { record: { source, artifact: { sections: { risks: ['Kept risk.'] }, source_count: 12 } }, fetched_at: fetchedAt } },
    briefing_keep: { value: null },
  });

  it('keeps each briefing the service sends, for its address and tenant', async () => {
    const host = installFakeHost({ answers: { briefing_keep: { value: null } } });
    window.__fakeHostForward = forwardExchange;
    reply = { status: 200, body: JSON.stringify({ sections: { risks: ['Fresh risk.'] } }) };
    await renderBriefing();
    const [keptCall] = host.callsOf('briefing_keep');
    expect(keptCall).toMatchObject({ record: { source: 't-1@http://127.0.0.1:9000', artifact: { sections: { risks: ['Fresh risk.'] } } } });
    expect(typeof keptCall.fetched_at).toBe('number');
    expect(document.querySelector('[data-kept-note]')).toBeNull();
  });

  it('shows the kept briefing with when it was fetched, not the sample, while the service is down', async () => {
    const fetchedAt = Date.now();
    installFakeHost({ answers: kept('t-1@http://127.0.0.1:9000', fetchedAt) });
    window.__fakeHostForward = forwardExchange;
    reply = { status: 503, body: '{}' };
    await renderBriefing();
    expect(meta()).toBe('12 sources');
    expect(tabs().map((tab) => tab.textContent)).toEqual(['What happened0', 'Needs attention0', 'Risks1', 'Decisions pending0']);
    expect(document.querySelector('[data-kept-note]')!.textContent).toBe(keptBriefingNote(fetchedAt, EnglishTexts));
    expect(keptBriefingNote(fetchedAt, EnglishTexts)).toMatch(/^From .+ today — the memory service is offline now$/);
  });

  it('shows the sample when the kept briefing is another workspace’s', async () => {
    installFakeHost({ answers: kept('t-9@http://elsewhere:9000', Date.now()) });
    window.__fakeHostForward = forwardExchange;
    reply = { status: 503, body: '{}' };
    await renderBriefing();
    expect(meta()).toMatch(/ · sample data$/);
    expect(document.querySelector('[data-kept-note]')).toBeNull();
  });

  it.each([
    ['today', new Date(2025, 5, 2, 8, 14), 'From 08:14 today — the memory service is offline now'],
    ['yesterday', new Date(2025, 5, 1, 21, 30), 'From Sunday 1 June at 21:30 — the memory service is offline now'],
    ['last year', new Date(2024, 11, 31, 7, 5), 'From Tuesday, 31 December 2024 at 07:05 — the memory service is offline now'],
  ])('names the time of a briefing kept %s', (_, fetched, expected) => {
    expect(keptBriefingNote(fetched.getTime(), textsFor({ language: 'en', locale: 'en-GB' }), new Date(2025, 5, 2, 12, 0))).toBe(expected);
  });
});
