import { cleanup, fireEvent, render } from '@testing-library/preact';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { LinkOpener } from './linkOpener';
import { MarkdownText } from './MarkdownText';
import { webAddress } from './webAddress';

afterEach(cleanup);

const show = (text: string, open: (address: string) => void = vi.fn()) =>
  render(
    <LinkOpener.Provider value={open}>
      <MarkdownText text={text} />
    </LinkOpener.Provider>,
  ).container as HTMLElement;
const texts = (root: Element, selector: string) => [...root.querySelectorAll(selector)].map((element) => element.textContent);

describe('what an answer shows', () => {
  it.each<[string, string, (root: HTMLElement) => void]>([
    [
      'plain prose: a paragraph per blank line, its single newlines kept as line breaks',
      'Phoenix is 11 days behind.\nSteel was late twice.\n\nThe board meets on Friday.',
      (root) => expect(texts(root, 'p')).toEqual(['Phoenix is 11 days behind.\nSteel was late twice.', 'The board meets on Friday.']),
    ],
    [
      'lists, an ordered one from its own start',
      '- steel\n- glass\n\n3. order\n4. pay',
      (root) => {
        expect(texts(root, 'ul > li')).toEqual(['steel', 'glass']);
        expect(root.querySelector('ol')!.getAttribute('start')).toBe('3');
        expect(texts(root, 'ol > li')).toEqual(['order', 'pay']);
      },
    ],
    [
      'a table in a box that scrolls sideways, which Tab reaches',
      '| Project | Days late |\n|---|--:|\n| Phoenix | 11 |',
      (root) => {
        const box = root.querySelector('[role=group][aria-label="Table"]') as HTMLElement;
        expect(box.tabIndex).toBe(0);
        expect(box.style.overflowX).toBe('auto');
        expect(texts(box, 'th')).toEqual(['Project', 'Days late']);
        expect((box.querySelectorAll('td')[1] as HTMLElement).style.textAlign).toBe('right');
      },
    ],
    [
      'a code block in mono, scrolling sideways, named for the keyboard',
      '```ts\nconst late = 11;\n```',
      (root) => {
        const block = root.querySelector('pre') as HTMLElement;
        expect([block.tabIndex, block.getAttribute('aria-label'), block.style.overflowX, block.textContent]).toEqual([0, 'Code, ts', 'auto', 'const late = 11;']);
        expect(block.style.fontFamily).toContain('DM Mono');
      },
    ],
    [
      'headings kept modest',
      '# Status\n\n###### Detail',
      (root) => expect([(root.querySelector('h1') as HTMLElement).style.fontSize, (root.querySelector('h6') as HTMLElement).style.fontSize]).toEqual(['17px', '13.5px']),
    ],
    [
      'a link shows its address after words that are not it; an address written out shows once',
      '[the plan](https://example.com/plan) and https://example.com/x',
      (root) => {
        expect(texts(root, 'a')).toEqual(['the plan https://example.com/plan', 'https://example.com/x']);
        expect(texts(root, '[data-link-address]')).toEqual(['https://example.com/plan']);
      },
    ],
    ['raw HTML is text: a script', '<script>alert(1)</script>', (root) => expect(root.textContent).toBe('<script>alert(1)</script>')],
    ['raw HTML is text: an image that would run code', 'See <img src=x onerror="alert(1)">', (root) => expect(root.textContent).toBe('See <img src=x onerror="alert(1)">')],
    ['a javascript: link stays its own words', '[click](javascript:alert(1))', (root) => expect([root.querySelector('a'), root.textContent]).toEqual([null, '[click](javascript:alert(1))'])],
    [
      'a mail link is words and its address, not a link',
      '[write](mailto:ops@example.com)',
      (root) => expect([root.querySelector('a'), root.textContent]).toEqual([null, 'write mailto:ops@example.com']),
    ],
    [
      'an image is never loaded: its description and address stand in, as a link to the address',
      '![Q3 chart](https://example.com/q3.png) ![pixel](data:image/png;base64,iVBORw0KGgo=)',
      (root) => {
        expect(texts(root, 'a')).toEqual(['Image: Q3 chart https://example.com/q3.png']);
        expect(root.textContent).toContain('Image: pixel data:image/png;base64,…');
      },
    ],
    [
      'direction controls are dropped and each block\'s words are a run of their own',
      '\u202Eexe.TXT\u202C is **\u2067ready\u2069**\n\n- \u202Bשלום\n\n| \u202Ea |\n|---|\n| b |',
      (root) => expect(texts(root, 'p > bdi:only-child, li > bdi:only-child, th > bdi:only-child, td > bdi:only-child')).toEqual(['exe.TXT is ready', 'שלום', 'a', 'b']),
    ],
    ['~~struck~~ words', 'was ~~Friday~~ Monday', (root) => expect(texts(root, 's')).toEqual(['Friday'])],
    [
      'a streamed answer cut inside a code block shows the block as it stands',
      'Run this:\n\n```py\nprint("sta',
      (root) => expect(texts(root, 'pre')).toEqual(['print("sta']),
    ],
  ])('%s', (_, text, check) => {
    const root = show(text);
    check(root);
    // Nothing the sender wrote becomes an element that loads or runs anything.
    expect(root.querySelector('script, img, iframe, object, embed, style, svg, form, input')).toBeNull();
    expect([...root.querySelectorAll('*')].flatMap((element) => element.getAttributeNames()).filter((name) => name.startsWith('on') || name === 'src')).toEqual([]);
  });

  it('while streaming, the answer grows in place and says it is busy until done', () => {
    const { container, rerender } = render(<MarkdownText text="Phoenix is" streaming />);
    rerender(<MarkdownText text={'Phoenix is late.\n\n- steel'} streaming />);
    expect(texts(container, 'p, li')).toEqual(['Phoenix is late.', 'steel']);
    expect(container.querySelector('[data-markdown]')!.getAttribute('aria-busy')).toBe('true');
    rerender(<MarkdownText text={'Phoenix is late.\n\n- steel'} />);
    expect(container.querySelector('[data-markdown]')!.hasAttribute('aria-busy')).toBe(false);
  });
});

describe('opening a link', () => {
  it('a click hands a web page to the opener and never moves the window; no other address reaches it', () => {
    const open = vi.fn();
    const root = show('[plan](https://example.com/plan) [old](HTTP://Example.com/old) [files](ftp://example.com/f) [here](file:///etc/passwd)', open);
    const links = [...root.querySelectorAll('a')];
    expect(links.map((link) => link.textContent)).toEqual(['plan https://example.com/plan', 'old http://example.com/old']);
    // fireEvent answers false when the click's default (following the href) was prevented.
    expect(links.map((link) => fireEvent.click(link))).toEqual([false, false]);
    expect(open.mock.calls).toEqual([['https://example.com/plan'], ['http://example.com/old']]);
  });

  it('without an opener a web link is words and address, nothing to follow', () => {
    const root = render(<MarkdownText text="[plan](https://example.com/plan)" />).container;
    expect([root.querySelector('a'), root.textContent]).toEqual([null, 'plan https://example.com/plan']);
  });

  it.each<[string, string | null]>([
    ['https://example.com/a b', 'https://example.com/a%20b'],
    ['HTTPS://EXAMPLE.com', 'https://example.com/'],
    ['javascript:alert(1)', null],
    ['file:///etc/passwd', null],
    ['data:text/html,<b>', null],
    ['mailto:ops@example.com', null],
    ['https://', null],
    ['not an address', null],
  ])('webAddress(%j) is %j', (address, page) => {
    expect(webAddress(address)).toBe(page);
  });
});
