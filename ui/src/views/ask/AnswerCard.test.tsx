import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/preact';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Answerer, MemoryAnswer, ProviderAnswer } from '../../services/readers';
import { AnswerCard } from './AnswerCard';
import { CopiedShownMs } from './useCopyAnswer';

const Memory: MemoryAnswer = {
  origin: 'memory',
  answer: 'Phoenix is 11 days behind.',
  sources: [
    { title: 'Phoenix programme.xlsx', type: 'doc', age: '2d ago' },
    { title: 'Re: steel delivery', type: 'email', age: '5d ago' },
  ],
  confidence: 93,
  freshness: 97,
  access_level: 'Manager',
  related: [],
  followups: ['Why is Phoenix behind?'],
};
const MemoryText = 'Phoenix is 11 days behind.\n\nDrawn from:\nPhoenix programme.xlsx\nRe: steel delivery';

const provided = (answeredBy: Answerer): ProviderAnswer => ({ origin: 'provider', answeredBy, answer: 'Price on value.', sources: [], related: [], followups: [] });

const card = () => screen.getByRole('article', { name: 'Answer' });
const copyStatus = () => within(card()).getByRole('status').textContent;
const copyButton = () => within(card()).getByRole('button', { name: 'Copy answer' });

let writeText: ReturnType<typeof vi.fn<(text: string) => Promise<void>>>;

beforeEach(() => {
  writeText = vi.fn(() => Promise.resolve());
  Object.defineProperty(navigator, 'clipboard', { value: { writeText }, configurable: true });
});
afterEach(() => {
  cleanup();
  Reflect.deleteProperty(navigator, 'clipboard');
  Reflect.deleteProperty(document, 'execCommand');
  vi.useRealTimers();
});

async function settle() {
  await act(async () => {
    for (let turn = 0; turn < 5; turn++) await Promise.resolve();
  });
}

describe('who answered', () => {
  it.each<[string, Answerer, string]>([
    ['Anthropic', { provider: 'anthropic', model: 'claude-sonnet-4-6' }, 'This answer comes from Anthropic, not from your company\'s documents. Your memory had no answer, so Quorix asked Anthropic with your own key;'],
    ['OpenAI', { provider: 'openai', model: 'gpt-4.1' }, 'This answer comes from OpenAI, not from your company\'s documents. Your memory had no answer, so Quorix asked OpenAI with your own key;'],
    [
      "a server of one's own, by its model",
      { provider: 'local', model: 'qwen2.5:14b' },
      "This answer comes from your own server (qwen2.5:14b), not from your company's documents. Your memory had no answer, so Quorix asked the model on your own server;",
    ],
  ])('a provider answer names %s and says it is not the memory\'s', (_, answeredBy, words) => {
    render(<AnswerCard question="How should we price?" answer={provided(answeredBy)} onAsk={vi.fn()} />);
    expect(card().dataset.answeredBy).toBe(answeredBy.provider);
    expect(within(card()).getByRole('note').textContent).toContain(words);
  });

  it('a memory answer carries no provider notice', () => {
    render(<AnswerCard question="Which projects?" answer={Memory} onAsk={vi.fn()} />);
    expect(within(card()).queryByRole('note')).toBeNull();
    expect(card().dataset.answeredBy).toBeUndefined();
  });
});

describe('copy', () => {
  it('"Copy" puts the answer and its sources on the clipboard and says "Copied" for a moment', async () => {
    vi.useFakeTimers();
    render(<AnswerCard question="Which projects?" answer={Memory} onAsk={vi.fn()} />);
    expect(copyStatus()).toBe('');
    fireEvent.click(copyButton());
    await settle();
    expect(writeText.mock.calls).toEqual([[MemoryText]]);
    expect(copyStatus()).toBe('Copied');
    await act(async () => {
      await vi.advanceTimersByTimeAsync(CopiedShownMs - 1);
    });
    expect(copyStatus()).toBe('Copied');
    await act(async () => {
      await vi.advanceTimersByTimeAsync(1);
    });
    expect(copyStatus()).toBe('');
  });

  it('falls back to a selection when the clipboard API refuses', async () => {
    writeText.mockRejectedValue(new DOMException('denied', 'NotAllowedError'));
    const copied: string[] = [];
    Object.defineProperty(document, 'execCommand', {
      value: () => copied.push((document.activeElement as HTMLTextAreaElement).value) > 0,
      configurable: true,
    });
    render(<AnswerCard question="Which projects?" answer={Memory} onAsk={vi.fn()} />);
    fireEvent.click(copyButton());
    await settle();
    expect(copied).toEqual([MemoryText]);
    expect(copyStatus()).toBe('Copied');
    expect(document.activeElement).toBe(document.body);
  });

  it('says plainly when neither way copied, until the next try', async () => {
    vi.useFakeTimers();
    writeText.mockRejectedValue(new DOMException('denied', 'NotAllowedError'));
    Object.defineProperty(document, 'execCommand', { value: () => false, configurable: true });
    render(<AnswerCard question="Which projects?" answer={Memory} onAsk={vi.fn()} />);
    fireEvent.click(copyButton());
    await settle();
    expect(copyStatus()).toBe("Couldn't copy. Select the text and press Ctrl+C.");
    await act(async () => {
      await vi.advanceTimersByTimeAsync(CopiedShownMs * 3);
    });
    expect(copyStatus()).toBe("Couldn't copy. Select the text and press Ctrl+C.");
    writeText.mockResolvedValue(undefined);
    fireEvent.click(copyButton());
    await settle();
    expect(copyStatus()).toBe('Copied');
  });

  it('only the latest of two copies speaks', async () => {
    let refuseFirst!: (error: Error) => void;
    writeText.mockReturnValueOnce(new Promise((_, reject) => (refuseFirst = reject))).mockResolvedValueOnce(undefined);
    Object.defineProperty(document, 'execCommand', { value: () => false, configurable: true });
    render(<AnswerCard question="Which projects?" answer={Memory} onAsk={vi.fn()} />);
    fireEvent.click(copyButton());
    fireEvent.click(copyButton());
    await settle();
    refuseFirst(new Error('late refusal'));
    await settle();
    expect(copyStatus()).toBe('Copied');
  });

  it.each<[string, () => HTMLElement, KeyboardEventInit, boolean]>([
    ['Ctrl+C on the card copies the whole answer', card, { key: 'c', ctrlKey: true }, true],
    ['with Caps Lock on too', card, { key: 'C', ctrlKey: true }, true],
    ['a plain "c" does not', card, { key: 'c' }, false],
    ['Ctrl+Shift+C does not', card, { key: 'C', ctrlKey: true, shiftKey: true }, false],
    ['Ctrl+C on a button inside the card is left to the button', () => within(card()).getByRole('button', { name: 'Why is Phoenix behind?' }), { key: 'c', ctrlKey: true }, false],
  ])('%s', async (_, target, keys, copies) => {
    render(<AnswerCard question="Which projects?" answer={Memory} onAsk={vi.fn()} />);
    target().focus();
    const event = new KeyboardEvent('keydown', { ...keys, bubbles: true, cancelable: true });
    target().dispatchEvent(event);
    await settle();
    expect(writeText.mock.calls).toEqual(copies ? [[MemoryText]] : []);
    expect(event.defaultPrevented).toBe(copies);
  });

  it('Ctrl+C with part of the answer selected copies that part the usual way', async () => {
    render(<AnswerCard question="Which projects?" answer={Memory} onAsk={vi.fn()} />);
    card().focus();
    const range = document.createRange();
    range.selectNodeContents(card().querySelector('[data-answer-text]')!);
    document.getSelection()!.removeAllRanges();
    document.getSelection()!.addRange(range);
    const event = new KeyboardEvent('keydown', { key: 'c', ctrlKey: true, bubbles: true, cancelable: true });
    card().dispatchEvent(event);
    await settle();
    expect(event.defaultPrevented).toBe(false);
    expect(writeText).not.toHaveBeenCalled();
  });
});
