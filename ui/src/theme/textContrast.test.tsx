import { act, cleanup, render } from '@testing-library/preact';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { Palette } from './palette';
import { globalCss } from './GlobalStyle';
import { HigherContrastInks, higherContrastAttribute } from './textContrast';
import { DesktopContrastQuery, useDesktopAsksForContrast } from './useDesktopContrast';

// WCAG 2 relative luminance and contrast ratio of two #RRGGBB colours.
function luminance(hex: string): number {
  const [r, g, b] = [1, 3, 5].map((at) => parseInt(hex.slice(at, at + 2), 16) / 255).map((c) => (c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4));
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}
const contrast = (a: string, b: string) => {
  const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (light + 0.05) / (dark + 0.05);
};

/** The ink a palette value gives in the default form: its own colour, or its custom property's fallback. */
const defaultInk = (value: string) => /^var\(--[\w-]+, (#[0-9A-Fa-f]{6})\)$/.exec(value)?.[1] ?? value;
const propertyOf = (value: string) => /^var\((--[\w-]+),/.exec(value)?.[1];

const Backgrounds = (['bg0', 'bg1', 'bg2', 'bg3', 'bg4'] as const).map((key) => [key, Palette[key]] as const);
const LiftedKeys = (Object.keys(Palette) as (keyof typeof Palette)[]).filter((key) => propertyOf(Palette[key]) !== undefined);

describe('the higher-contrast form', () => {
  it('lifts the faint inks, and only colours the default form already has', () => {
    expect(LiftedKeys.sort()).toEqual(['ink2', 'ink3']);
    // The default form keeps its look: the fallbacks are the inks it always had.
    expect(LiftedKeys.map((key) => defaultInk(Palette[key]))).toEqual(['#5C6880', '#333D54']);
  });

  it.each(LiftedKeys)('%s reads at 4.5:1 or more on every background, where the default form does not', (key) => {
    const property = propertyOf(Palette[key]) as keyof typeof HigherContrastInks;
    const lifted = HigherContrastInks[property];
    expect(lifted).toBeDefined();
    for (const [name, background] of Backgrounds) {
      expect.soft(contrast(lifted, background), `${key} on ${name}`).toBeGreaterThanOrEqual(4.5);
    }
    expect(Math.min(...Backgrounds.map(([, background]) => contrast(defaultInk(Palette[key]), background)))).toBeLessThan(4.5);
  });

  it('keeps the inks in their order: ink1 over ink2 over ink3', () => {
    const onBg0 = (ink: string) => contrast(ink, Palette.bg0);
    expect(onBg0(Palette.ink1)).toBeGreaterThan(onBg0(HigherContrastInks['--quorix-ink2']));
    expect(onBg0(HigherContrastInks['--quorix-ink2'])).toBeGreaterThan(onBg0(HigherContrastInks['--quorix-ink3']));
  });

  it('sets every lifted ink under the attribute, in the global style sheet', () => {
    const rule = new RegExp(`html\\[${higherContrastAttribute}\\] \\{([^}]*)\\}`).exec(globalCss)?.[1] ?? '';
    for (const key of LiftedKeys) expect(rule).toContain(`${propertyOf(Palette[key])}: ${HigherContrastInks[propertyOf(Palette[key]) as keyof typeof HigherContrastInks]};`);
  });
});

describe('useDesktopAsksForContrast', () => {
  afterEach(() => {
    cleanup();
    vi.unstubAllGlobals();
  });

  /** A desktop whose answer to the query the test changes; other queries never match. */
  function desktop(asks: boolean) {
    const listeners = new Set<() => void>();
    const query = {
      get matches() {
        return asks;
      },
      addEventListener: (_: string, listener: () => void) => listeners.add(listener),
      removeEventListener: (_: string, listener: () => void) => listeners.delete(listener),
    };
    vi.stubGlobal('matchMedia', (media: string) => (media === DesktopContrastQuery ? query : { matches: false, addEventListener() {}, removeEventListener() {} }));
    return {
      listeners,
      async set(next: boolean) {
        asks = next;
        await act(() => listeners.forEach((listener) => listener()));
      },
    };
  }

  function Probe() {
    return <p>{String(useDesktopAsksForContrast())}</p>;
  }

  it.each([true, false])('starts from what the desktop says (%s) and follows its changes', async (first) => {
    const fake = desktop(first);
    const { container } = render(<Probe />);
    expect(container.textContent).toBe(String(first));
    await fake.set(!first);
    expect(container.textContent).toBe(String(!first));
    await fake.set(first);
    expect(container.textContent).toBe(String(first));
  });

  it('stops listening when it leaves', () => {
    const fake = desktop(false);
    const { unmount } = render(<Probe />);
    expect(fake.listeners.size).toBe(1);
    unmount();
    expect(fake.listeners.size).toBe(0);
  });

  it('says no where nothing can answer the query', () => {
    vi.stubGlobal('matchMedia', undefined);
    const { container } = render(<Probe />);
    expect(container.textContent).toBe('false');
  });
});
