import { afterEach, describe, expect, it, vi } from 'vitest';
import type { AskAnswer, MemoryAnswer, ProviderAnswer } from '../../services/readers';
import { EnglishTexts } from '../../texts/texts';
import { answerClipText, copyText, SelectionCopyChars, type ClipboardPlaces } from './copyAnswer';

const memory = (fields: Partial<MemoryAnswer> = {}): MemoryAnswer => ({
  origin: 'memory',
  answer: 'Phoenix is 11 days behind.',
  sources: [],
  confidence: 93,
  freshness: 97,
  access_level: 'Manager',
  related: ['Steel late twice'],
  followups: ['Why?'],
  ...fields,
});

const provided = (answeredBy: ProviderAnswer['answeredBy']): ProviderAnswer => ({
  origin: 'provider',
  answeredBy,
  answer: 'Price on value.',
  sources: [],
  related: ['General practice'],
  followups: ['More?'],
});

describe('answerClipText', () => {
  it.each<[string, AskAnswer, string]>([
    [
      'an answer with sources: a blank line, "Drawn from:", one title a line, and nothing of ages, scores or follow-ups',
      memory({
        answer: 'Phoenix is 11 days behind.\nSteel is late.',
        sources: [
          { title: 'Phoenix programme.xlsx', type: 'doc', age: '2d ago' },
          { title: 'Re: steel delivery', type: 'email', age: '' },
        ],
      }),
      'Phoenix is 11 days behind.\nSteel is late.\n\nDrawn from:\nPhoenix programme.xlsx\nRe: steel delivery',
    ],
    ['an answer without sources: the answer alone, no empty heading', memory(), 'Phoenix is 11 days behind.'],
    [
      "Anthropic's answer says who wrote it instead of sources",
      provided({ provider: 'anthropic', model: 'claude-sonnet-4-6' }),
      "Price on value.\n\nAnswered by Anthropic, not drawn from the company's memory.",
    ],
    ["OpenAI's", provided({ provider: 'openai', model: 'gpt-4.1' }), "Price on value.\n\nAnswered by OpenAI, not drawn from the company's memory."],
    [
      "a server of one's own, with its model",
      provided({ provider: 'local', model: 'llama3.1' }),
      "Price on value.\n\nAnswered by your own server (llama3.1), not drawn from the company's memory.",
    ],
    ["a server of one's own without a model name", provided({ provider: 'local', model: ' ' }), "Price on value.\n\nAnswered by your own server, not drawn from the company's memory."],
    [
      'Markdown as it came, not as the card draws it',
      memory({ answer: '## Phoenix\n\n| Week | Late |\n|---|---|\n| 12 | **11 days** |\n\nSee [the plan](https://example.com/plan).', sources: [{ title: 'Plan.md', type: 'doc', age: '' }] }),
      '## Phoenix\n\n| Week | Late |\n|---|---|\n| 12 | **11 days** |\n\nSee [the plan](https://example.com/plan).\n\nDrawn from:\nPlan.md',
    ],
    [
      'markup as it came, as text',
      memory({ answer: '<b>bold</b>', sources: [{ title: '<i>t</i>', type: 'doc', age: '' }] }),
      '<b>bold</b>\n\nDrawn from:\n<i>t</i>',
    ],
    [
      'without the direction controls the card drops, so a title pasted elsewhere reads as shown',
      memory({ answer: 'See \u202Bthe list\u202C.', sources: [{ title: '\u202Eexe.TXT', type: 'doc', age: '' }] }),
      'See the list.\n\nDrawn from:\nexe.TXT',
    ],
  ])('%s', (_, answer, text) => {
    expect(answerClipText(answer, EnglishTexts)).toBe(text);
  });
});

describe('copyText', () => {
  const Text = 'Answer.\n\nDrawn from:\nA.pdf';

  /** A document whose copy command records what was selected when it ran. */
  function pageWithCopy(result: boolean | 'throws') {
    const copied: Array<{ selected: string; inPage: boolean }> = [];
    const execCommand = vi.fn((command: string) => {
      expect(command).toBe('copy');
      const area = document.activeElement as HTMLTextAreaElement;
      copied.push({ selected: area.value.slice(area.selectionStart, area.selectionEnd), inPage: document.body.contains(area) });
      if (result === 'throws') throw new Error('not allowed');
      return result;
    });
    Object.defineProperty(document, 'execCommand', { value: execCommand, configurable: true });
    return { copied, execCommand };
  }

  const places = (clipboard: ClipboardPlaces['clipboard']): ClipboardPlaces => ({ clipboard, document });

  afterEach(() => {
    Reflect.deleteProperty(document, 'execCommand');
    document.body.replaceChildren();
  });

  it('writes through the clipboard API when it takes the text, and touches the page not at all', async () => {
    const { execCommand } = pageWithCopy(true);
    const writeText = vi.fn(() => Promise.resolve());
    await expect(copyText(Text, places({ writeText }))).resolves.toBe(true);
    expect(writeText).toHaveBeenCalledWith(Text);
    expect(execCommand).not.toHaveBeenCalled();
  });

  it.each<[string, ClipboardPlaces['clipboard']]>([
    ['the API refuses', { writeText: () => Promise.reject(new DOMException('Write permission denied.', 'NotAllowedError')) }],
    ['there is no API', undefined],
    ['the API lacks writeText', {} as ClipboardPlaces['clipboard']],
  ])('when %s, selects the whole text in a textarea, copies it and puts the focus and selection back', async (_, clipboard) => {
    const { copied } = pageWithCopy(true);
    document.body.innerHTML = '<p id="words">Some words</p><button id="copy">Copy</button>';
    const button = document.getElementById('copy')!;
    button.focus();
    const range = document.createRange();
    range.selectNodeContents(document.getElementById('words')!);
    // jsdom moves the selection with the focus, which a browser does not.
    document.getSelection()!.removeAllRanges();
    document.getSelection()!.addRange(range);

    await expect(copyText(Text, places(clipboard))).resolves.toBe(true);
    expect(copied).toEqual([{ selected: Text, inPage: true }]);
    expect(document.querySelector('textarea')).toBeNull();
    expect(document.activeElement).toBe(button);
    expect(document.getSelection()!.toString()).toBe('Some words');
  });

  it('without an API copies at once, inside the click that asked: a web view allows the copy only then', () => {
    const { execCommand } = pageWithCopy(true);
    void copyText(Text, places(undefined));
    expect(execCommand).toHaveBeenCalledTimes(1);
  });

  it.each<[string, boolean | 'throws']>([
    ['refuses the copy', false],
    ['throws', 'throws'],
  ])('fails when the API refuses and the page %s, and leaves no textarea behind', async (_, result) => {
    pageWithCopy(result);
    await expect(copyText(Text, places({ writeText: () => Promise.reject(new Error('no')) }))).resolves.toBe(false);
    expect(document.querySelector('textarea')).toBeNull();
  });

  it('fails in a page with no copy command at all', async () => {
    await expect(copyText(Text, places(undefined))).resolves.toBe(false);
  });

  describe('a text too long for a textarea', () => {
    const Long = `${'a line of the answer\n'.repeat(SelectionCopyChars / 10)}the end`;

    /** A copy command that fires the copy event, as a browser's does, and keeps what the event put on the clipboard. */
    function pageWithCopyEvent(withData: boolean) {
      const put: string[] = [];
      const selected: string[] = [];
      Object.defineProperty(document, 'execCommand', {
        configurable: true,
        value: () => {
          const area = document.activeElement as HTMLTextAreaElement;
          selected.push(area.value.slice(area.selectionStart, area.selectionEnd));
          const event = new Event('copy', { bubbles: true, cancelable: true });
          Object.defineProperty(event, 'clipboardData', { value: withData ? { setData: (_type: string, text: string) => put.push(text) } : null });
          area.dispatchEvent(event);
          return true;
        },
      });
      return { put, selected };
    }

    it('puts the whole text on the clipboard through the copy event; the textarea holds only its start', async () => {
      const { put, selected } = pageWithCopyEvent(true);
      await expect(copyText(Long, places(undefined))).resolves.toBe(true);
      expect(put).toEqual([Long]);
      expect(selected).toEqual([Long.slice(0, SelectionCopyChars)]);
    });

    it('counts as no copy when the event could not hand the text over', async () => {
      pageWithCopyEvent(false);
      await expect(copyText(Long, places(undefined))).resolves.toBe(false);
    });

    it('leaves later copies alone', async () => {
      const { put } = pageWithCopyEvent(true);
      await copyText(Long, places(undefined));
      await copyText(Text, places(undefined));
      expect(put).toEqual([Long]);
    });
  });
});
