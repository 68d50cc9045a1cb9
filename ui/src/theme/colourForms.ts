import { colourProperty, LightColours, type ColourKey } from './palette';

// The light form, in force while the desktop asks for it: the host makes the
// web view report the form it shows as prefers-color-scheme. The dark form is
// the palette's fallbacks, so it needs no rule.
export const LightFormQuery = '(prefers-color-scheme: light)';

/** What the light form sets besides the palette's colours: the body's own text and the scrollbar under the pointer. */
export const LightFormExtras = { bodyText: LightColours.ink0, scrollThumbHover: '#C6CDDA' } as const;

export const colourFormsCss = `@media ${LightFormQuery} {
  :root { ${(Object.keys(LightColours) as ColourKey[]).map((key) => `${colourProperty(key)}: ${LightColours[key]};`).join(' ')} }
  html, body, #root { color: ${LightFormExtras.bodyText}; }
  ::-webkit-scrollbar-thumb:hover { background: ${LightFormExtras.scrollThumbHover}; }
}`;
