import { afterEach, describe, expect, it } from 'vitest';
import manifestHeader from '../../../src/manifest/manifest.h?raw';
import { Palette } from './palette';
import { globalCss } from './GlobalStyle';
import { hiddenAttribute, pauseAnimationsWhileHidden } from './pauseWhileHidden';

describe('the background before the document paints', () => {
  // The host's window and web view paint before the document's first frame;
  // any colour other than bg0 flashes at every start.
  it('is bg0 in the host window settings', () => {
    expect(manifestHeader.toUpperCase()).toContain(`"${Palette.bg0.toUpperCase()}"`);
  });
});

describe('animations while the window is hidden', () => {
  let stop = () => {};
  afterEach(() => stop());

  const setHidden = (hidden: boolean) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
    document.dispatchEvent(new Event('visibilitychange'));
  };

  it('marks the document while hidden and clears the mark when shown', () => {
    setHidden(false);
    stop = pauseAnimationsWhileHidden();
    expect(document.documentElement.hasAttribute(hiddenAttribute)).toBe(false);
    setHidden(true);
    expect(document.documentElement.hasAttribute(hiddenAttribute)).toBe(true);
    setHidden(false);
    expect(document.documentElement.hasAttribute(hiddenAttribute)).toBe(false);
  });

  it('pauses every animation under the mark', () => {
    expect(globalCss).toMatch(new RegExp(`html\\[${hiddenAttribute}\\] \\*[^{]*\\{\\s*animation-play-state: paused !important;`));
  });
});
