import { act, cleanup, render } from '@testing-library/preact';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { LightFormQuery } from './colourForms';
import { colourProperty, DarkColours, LightColours, Palette, type ColourKey } from './palette';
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

const Surfaces = ['bg0', 'bg1', 'bg2', 'bg3', 'bg4'] as const;
const Texts = ['ink0', 'ink1', 'ink2', 'ink3', 'jade', 'sky', 'gold', 'rose', 'lilac'] as const;
const Forms = { dark: DarkColours, light: LightColours } as const;
/** A form's colours with its lifted inks, or as they are. */
const colours = (form: keyof typeof Forms, higher: boolean): Record<ColourKey, string> => {
  const lifted: Partial<Record<string, string>> = higher ? HigherContrastInks[form] : {};
  return { ...Forms[form], ink2: lifted['--quorix-ink2'] ?? Forms[form].ink2, ink3: lifted['--quorix-ink3'] ?? Forms[form].ink3 };
};

describe('the colour forms', () => {
  it('reads every colour through its custom property, with the dark form as it always was for fallback', () => {
    for (const key of Object.keys(DarkColours) as ColourKey[]) expect(Palette[key]).toBe(`var(${colourProperty(key)}, ${DarkColours[key]})`);
    expect(Object.values(DarkColours).join(' ')).toBe(
      '#07090F #0A0D16 #0E1220 #131829 #1A2135 #1A2032 #242C44 #F2F5FC #A9B3C9 #5C6880 #333D54 #00DFA2 rgba(0,223,162,0.10) rgba(0,223,162,0.28) ' +
        '#5B9CF6 #F0A84A rgba(240,168,74,0.10) rgba(240,168,74,0.25) #F06070 rgba(240,96,112,0.10) rgba(240,96,112,0.25) #A78BFA',
    );
  });

  it.each([false, true])('light, higher contrast %s: every text reads at 4.5:1 on every surface, the jade ring at 3:1, and the primary button’s text on jade', (higher) => {
    const light = colours('light', higher);
    for (const text of Texts) {
      for (const surface of Surfaces) expect.soft(contrast(light[text], light[surface]), `${text} on ${surface}`).toBeGreaterThanOrEqual(4.5);
    }
    expect(contrast(light.bg0, light.jade)).toBeGreaterThanOrEqual(4.5);
  });

  it('dark, higher contrast: the lifted inks read at 4.5:1 on every surface, where the default ones do not', () => {
    for (const key of ['ink2', 'ink3'] as const) {
      for (const surface of Surfaces) expect.soft(contrast(colours('dark', true)[key], DarkColours[surface]), `${key} on ${surface}`).toBeGreaterThanOrEqual(4.5);
      expect(Math.min(...Surfaces.map((surface) => contrast(DarkColours[key], DarkColours[surface])))).toBeLessThan(4.5);
    }
  });

  it.each([
    ['dark', false],
    ['dark', true],
    ['light', false],
    ['light', true],
  ] as const)('%s, higher contrast %s: keeps the inks in their order, ink0 over ink1 over ink2 over ink3', (form, higher) => {
    const inks = colours(form, higher);
    const onBg0 = (key: ColourKey) => contrast(inks[key], inks.bg0);
    expect(onBg0('ink0')).toBeGreaterThan(onBg0('ink1'));
    expect(onBg0('ink1')).toBeGreaterThan(onBg0('ink2'));
    expect(onBg0('ink2')).toBeGreaterThanOrEqual(onBg0('ink3'));
  });

  it('sets every light colour under the light form, and each form’s lifted inks under the attribute, in the global style sheet', () => {
    const light = globalCss.slice(globalCss.indexOf(`@media ${LightFormQuery} {\n  :root {`));
    for (const key of Object.keys(LightColours) as ColourKey[]) expect(light).toContain(`${colourProperty(key)}: ${LightColours[key]};`);
    const lifted = (css: string) => new RegExp(`html\\[${higherContrastAttribute}\\] \\{([^}]*)\\}`).exec(css)?.[1] ?? '';
    const darkRule = lifted(globalCss);
    const lightRule = lifted(globalCss.slice(globalCss.indexOf(`@media ${LightFormQuery} { html[`)));
    for (const [property, ink] of Object.entries(HigherContrastInks.dark)) expect(darkRule).toContain(`${property}: ${ink};`);
    for (const [property, ink] of Object.entries(HigherContrastInks.light)) expect(lightRule).toContain(`${property}: ${ink};`);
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
