// Replies far larger than any the design imagines (the host passes up to
// 8 MB) are drawn a page at a time: the view stays quick to render and to use,
// however many entries or characters came.
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/preact';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeHost } from '../../tests/fakeHost.mjs';
import { forwardExchange } from '../../tests/forwardExchange.mjs';
import type { MemoryAnswer } from '../services/readers';
import { AnswerCard } from './ask/AnswerCard';
import { answerParts, AnswerPartChars } from './ask/answerParts';
import { BriefingView } from './briefing/BriefingView';
import { FirstBriefingItems, MoreBriefingItems } from './briefing/BriefingSection';

// Generous: drawing every entry took minutes here; a page of them takes well under a second.
const Bound = { timeout: 20_000 };

afterEach(cleanup);

describe('a briefing of 300,000 items', () => {
  const body = JSON.stringify({ sections: { what_happened: Array.from({ length: 300_000 }, (_, index) => `Item ${index + 1}`) } });

  beforeEach(() => {
    vi.stubGlobal('fetch', vi.fn(() => Promise.resolve(new Response(body, { status: 200 }))));
    installFakeHost();
    window.__fakeHostForward = forwardExchange;
  });
  afterEach(() => {
    window.__fakeHost?.uninstall();
    vi.unstubAllGlobals();
  });

  it('shows the first items with "and n more", and pages in more on request with the focus on the first new one', Bound, async () => {
    render(<BriefingView apiBase="http://127.0.0.1:9000" tenantId="t-1" workspaceName="" onAsk={() => Promise.resolve()} />);
    await screen.findByText('Item 1');
    const panel = screen.getByRole('tabpanel');
    expect(within(panel).getAllByRole('listitem')).toHaveLength(FirstBriefingItems);
    expect(screen.getByRole('tab', { name: /What happened/ }).textContent).toBe('What happened300000');
    expect(panel.querySelector('[data-more-line] span')!.textContent).toBe(`and ${(300_000 - FirstBriefingItems).toLocaleString()} more`);

    fireEvent.click(within(panel).getByRole('button', { name: `Show ${MoreBriefingItems} more items` }));
    const items = within(panel).getAllByRole('listitem');
    expect(items).toHaveLength(FirstBriefingItems + MoreBriefingItems);
    expect(document.activeElement).toBe(items[FirstBriefingItems]);
    expect(document.activeElement!.textContent).toBe(`Item ${FirstBriefingItems + 1}`);
  });
});

describe('an answer with 100,000 follow-ups and related items and a million characters', () => {
  const words = 'The programme slipped again this week.\n'.repeat(26_000);
  const huge: MemoryAnswer = {
    origin: 'memory',
    answer: words,
    sources: Array.from({ length: 4 }, (_, index) => ({ title: `Source ${index}`, type: 'doc', age: '' })),
    confidence: null,
    freshness: null,
    access_level: null,
    related: Array.from({ length: 100_000 }, (_, index) => `Related ${index}`),
    followups: Array.from({ length: 100_000 }, (_, index) => `Follow-up ${index}?`),
  };
  const card = () => screen.getByRole('article', { name: 'Answer' });

  const writeText = vi.fn<(text: string) => Promise<void>>(() => Promise.resolve());
  beforeEach(() => {
    writeText.mockClear();
    Object.defineProperty(navigator, 'clipboard', { value: { writeText }, configurable: true });
  });
  afterEach(() => Reflect.deleteProperty(navigator, 'clipboard'));

  it('shows a handful of each and the first part of the text, and "Copy" still copies every word', Bound, async () => {
    render(<AnswerCard question="Why?" answer={huge} onAsk={vi.fn()} />);
    expect(card().querySelectorAll('[data-followup]')).toHaveLength(4);
    expect(within(card()).getByRole('list', { name: 'Related context' }).children).toHaveLength(5);
    const shown = card().querySelector('[data-answer-text]')!.textContent ?? '';
    expect(shown.length).toBeLessThanOrEqual(AnswerPartChars);
    expect(words.startsWith(shown)).toBe(true);

    fireEvent.click(within(card()).getByRole('button', { name: 'Show more of the answer' }));
    const parts = card().querySelectorAll('[data-answer-part]');
    expect(parts).toHaveLength(2);
    expect(document.activeElement).toBe(parts[1]);

    fireEvent.click(within(card()).getByRole('button', { name: 'Copy answer' }));
    await act(() => Promise.resolve());
    const [[copied]] = writeText.mock.calls;
    expect(copied.startsWith(words)).toBe(true);
  });

  it('a follow-up shown after "Show more" asks its own text', Bound, () => {
    const onAsk = vi.fn();
    render(<AnswerCard question="Why?" answer={huge} onAsk={onAsk} />);
    fireEvent.click(within(card()).getByRole('button', { name: 'Show 8 more follow-up questions' }));
    expect(card().querySelectorAll('[data-followup]')).toHaveLength(12);
    expect(document.activeElement!.textContent).toBe('Follow-up 4?');
    fireEvent.click(document.activeElement!);
    expect(onAsk).toHaveBeenCalledWith('Follow-up 4?');
  });
});

describe('the answer in parts', () => {
  it.each([
    ['lines', 'a line of words\n'.repeat(5_000)],
    ['one long line', 'word '.repeat(20_000)],
    ['no spaces, and pairs of surrogates', '😀'.repeat(30_001)],
  ])('%s: the parts put back together are the text, none splits a character pair', (_, text) => {
    const { parts, hiddenChars } = answerParts(text, Number.MAX_SAFE_INTEGER, 1_000);
    expect(hiddenChars).toBe(0);
    expect(parts.join('')).toBe(text);
    for (const part of parts) {
      expect(part.length).toBeLessThanOrEqual(1_000);
      expect(part.length).toBeGreaterThan(0);
      expect(/^[\uDC00-\uDFFF]|[\uD800-\uDBFF]$/.test(part)).toBe(false);
    }
  });
});
