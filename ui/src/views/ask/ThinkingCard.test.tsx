import { cleanup, render } from '@testing-library/preact';
import { afterEach, describe, expect, it } from 'vitest';
import { moves, stillAttribute, stillSelectors, type Motion, type Watch } from '../../theme/stillness';
import { Spinner } from '../../widgets/Spinner';
import { ThinkingCard } from './ThinkingCard';

afterEach(() => {
  cleanup();
  document.documentElement.removeAttribute(stillAttribute);
});

describe('the motion that keeps going behind another window', () => {
  // What each element's animation does in each state of the window, under
  // the global style's selectors: the spinner and the steps of an answer
  // being composed show work under way; an entrance is decoration.
  const elements = (): [string, Element, Motion][] => {
    const { container } = render(
      <div>
        <header style={{ animation: 'fadeUp .45s ease both' }}>Ask</header>
        <Spinner />
        <ThinkingCard />
      </div>,
    );
    const step = [...container.querySelectorAll('[role=status] span')].find((span) => span.textContent === 'Finding relevant documents')!;
    return [
      ['an entrance', container.querySelector('header')!, 'decoration'],
      ['the card’s entrance', container.querySelector('[role=status]')!, 'decoration'],
      ['a spinner', container.querySelector('[data-spinner=turning]')!, 'work'],
      ['the card’s spinner', container.querySelector('[role=status] [data-spinner=turning]')!, 'work'],
      ['a step of the answer being composed', step, 'work'],
    ];
  };

  it.each<Exclude<Watch, 'watched'>>(['unfocused', 'hidden'])('in a %s window ends only what must not move', (watch) => {
    document.documentElement.setAttribute(stillAttribute, watch);
    const found = elements();
    const ended = found.map(([name, element]) => [name, element.matches(stillSelectors[watch])]);
    expect(ended).toEqual(found.map(([name, , motion]) => [name, !moves(motion, watch, false)]));
  });
});
