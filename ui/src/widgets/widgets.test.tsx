import { cleanup, fireEvent, render, screen } from '@testing-library/preact';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ArrowIcon } from './ArrowIcon';
import { PrimaryButton } from './PrimaryButton';
import { SourceIcon } from './SourceIcon';
import { Spinner } from './Spinner';
import { globalCss } from '../theme/GlobalStyle';

afterEach(cleanup);

describe('PrimaryButton', () => {
  it('when disabled ignores presses, fades to .4 and drops its shadow', () => {
    const onClick = vi.fn();
    render(
      <PrimaryButton disabled onClick={onClick}>
        Ask
      </PrimaryButton>,
    );
    const button = screen.getByRole('button', { name: 'Ask' });
    fireEvent.click(button);
    expect(onClick).not.toHaveBeenCalled();
    expect(button.style.opacity).toBe('0.4');
    expect(button.style.cursor).toBe('not-allowed');
    expect(button.style.boxShadow).toBe('none');
  });

  it('lays the given style over its own', () => {
    const onClick = vi.fn();
    render(
      <PrimaryButton onClick={onClick} style={{ padding: '11px 22px', fontSize: 13 }}>
        Done
      </PrimaryButton>,
    );
    const button = screen.getByRole('button', { name: 'Done' });
    fireEvent.click(button);
    expect(onClick).toHaveBeenCalledTimes(1);
    expect(button.style.padding).toBe('11px 22px');
    expect(button.style.fontSize).toBe('13px');
    expect(button.style.boxShadow).toBe('0 4px 24px rgba(0,223,162,0.22)');
  });
});

describe('SourceIcon', () => {
  it.each([
    ['gmail', ['rect', 'path']],
    ['dropbox', ['circle']],
    ['toString', ['circle']],
  ])('draws %s with %j in the current text colour', (id, shapes) => {
    const { container } = render(<SourceIcon id={id} />);
    const svg = container.querySelector('svg')!;
    expect([...svg.children].map((child) => child.tagName)).toEqual(shapes);
    expect(svg.getAttribute('stroke')).toBe('currentColor');
  });

  it('draws the plain circle at the centre for an id outside the catalogue', () => {
    const { container } = render(<SourceIcon id="dropbox" size={20} color="#fff" />);
    const circle = container.querySelector('circle')!;
    expect([circle.getAttribute('cx'), circle.getAttribute('cy'), circle.getAttribute('r')]).toEqual(['12', '12', '8.5']);
    expect(container.querySelector('svg')!.getAttribute('width')).toBe('20');
  });
});

it.each([
  ['right', ''],
  ['left', 'rotate(180deg)'],
] as const)('ArrowIcon pointing %s is turned by "%s"', (dir, transform) => {
  const { container } = render(<ArrowIcon dir={dir} />);
  expect((container.querySelector('svg') as SVGElement).style.transform).toBe(transform);
});

describe('Spinner', () => {
  it('turns a ring, and has a still ellipsis that reduced motion shows in its place', () => {    const { container } = render(<Spinner color="#fff" size={12} />);
    const [ring, still] = [...container.children] as HTMLElement[];
    expect(ring.dataset.spinner).toBe('turning');
    expect(ring.style.animation).toContain('spin');
    expect(still.dataset.spinner).toBe('still');
    expect(still.textContent).toBe('…');
    expect(still.style.display).toBe('');
    expect(globalCss).toMatch(/\[data-spinner=still\] \{ display: none; \}/);
    const reduced = globalCss.slice(globalCss.indexOf('@media (prefers-reduced-motion: reduce)'));
    expect(reduced).toMatch(/\[data-spinner=turning\] \{ display: none !important; \}/);
    expect(reduced).toMatch(/\[data-spinner=still\] \{ display: inline-block; \}/);
  });
});
