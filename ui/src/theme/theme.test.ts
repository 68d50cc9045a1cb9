import { afterEach, describe, expect, it } from 'vitest';
import manifestHeader from '../../../src/manifest/manifest.h?raw';
import colourFormHeader from '../../../src/window/colour_form.h?raw';
import indexCss from '../index.css?raw';
import { LightFormExtras, LightFormQuery } from './colourForms';
import { DarkColours, LightColours } from './palette';
import { globalCss } from './GlobalStyle';
import { followStillness, moves, stillAttribute, stillSelectors, watchOf, type Motion, type Watch } from './stillness';

describe('the background before the document paints', () => {
  // The host's window and web view, and the index page's own style sheet,
  // paint before the shell's first frame; any colour other than the form's
  // bg0 flashes at every start.
  it('is bg0 of each form in the host window settings', () => {
    expect(manifestHeader.toUpperCase()).toContain(`"${DarkColours.bg0.toUpperCase()}"`);
    expect(colourFormHeader.toUpperCase()).toContain(`"${LightColours.bg0.toUpperCase()}"`);
  });

  it('is bg0 of each form in the index page, with the text of each', () => {
    expect(indexCss).toContain(`background: ${DarkColours.bg0};`);
    const light = indexCss.slice(indexCss.indexOf(`@media ${LightFormQuery}`));
    expect(light).toContain(`background: ${LightColours.bg0}; color: ${LightFormExtras.bodyText};`);
  });
});

describe('holding still while nobody watches', () => {
  let stop = () => {};
  afterEach(() => stop());

  const setHidden = (hidden: boolean) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
    document.dispatchEvent(new Event('visibilitychange'));
  };
  const still = () => document.documentElement.hasAttribute(stillAttribute);
  const mark = () => document.documentElement.getAttribute(stillAttribute);

  it('marks the document while hidden or unfocused, tells its listeners, and clears the mark when watched again', () => {
    setHidden(false);
    const stillness = followStillness();
    stop = () => stillness.stop();
    const heard: boolean[] = [];
    stillness.onChange(() => heard.push(stillness.isStill()));
    window.dispatchEvent(new Event('focus'));
    expect(still()).toBe(false);
    window.dispatchEvent(new Event('blur'));
    expect(still()).toBe(true);
    expect([mark(), stillness.watch()]).toEqual(['unfocused', 'unfocused']);
    window.dispatchEvent(new Event('focus'));
    setHidden(true);
    expect(still()).toBe(true);
    expect([mark(), stillness.watch()]).toEqual(['hidden', 'hidden']);
    setHidden(false);
    expect(still()).toBe(false);
    expect(heard).toEqual([false, true, false, true, false]);
  });

  it('ends every animation at once under the mark, so entrances land and endless ones stop', () => {
    const rule = globalCss.slice(globalCss.indexOf(stillSelectors.hidden));
    expect(rule.slice(0, rule.indexOf('{'))).toContain(stillSelectors.unfocused);
    expect(rule).toMatch(/animation-duration: \.01ms !important;/);
    expect(rule).toMatch(/animation-iteration-count: 1 !important;/);
    expect(rule).not.toMatch(/^[^}]*animation-play-state/);
  });
});

describe('which motion moves', () => {
  it.each<[Motion, Watch, boolean, boolean]>([
    ['work', 'watched', false, true],
    ['work', 'unfocused', false, true],
    ['work', 'hidden', false, false],
    ['decoration', 'watched', false, true],
    ['decoration', 'unfocused', false, false],
    ['decoration', 'hidden', false, false],
    ['work', 'watched', true, false],
    ['work', 'unfocused', true, false],
    ['decoration', 'watched', true, false],
  ])('%s in a %s window, reduced motion %s: moves %s', (motion, watch, reduced, moving) => {
    expect(moves(motion, watch, reduced)).toBe(moving);
  });

  it.each([
    [false, true, 'watched'],
    [false, false, 'unfocused'],
    [true, true, 'hidden'],
    [true, false, 'hidden'],
  ])('hidden %s, focused %s is a %s window', (hidden, focused, watch) => {
    expect(watchOf(hidden, focused)).toBe(watch);
  });
});
