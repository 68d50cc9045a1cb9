// The higher-contrast form of the text: the faint inks of the palette are
// lifted so that every text reads at 4.5:1 or more on every background, in
// the dark form and the light. The page is in that form while the root
// element carries this attribute.
import { LightFormQuery } from './colourForms';

export const higherContrastAttribute = 'data-higher-contrast';

/** The lifted inks of each colour form, by the custom property the palette reads them through. */
export const HigherContrastInks = {
  dark: { '--quorix-ink2': '#939DB4', '--quorix-ink3': '#8590A8' },
  light: { '--quorix-ink2': '#394358', '--quorix-ink3': '#3E485D' },
} as const;

const declarations = (inks: Record<string, string>) =>
  Object.entries(inks)
    .map(([property, ink]) => `${property}: ${ink};`)
    .join(' ');

export const textContrastCss = `html[${higherContrastAttribute}] { ${declarations(HigherContrastInks.dark)} }
@media ${LightFormQuery} { html[${higherContrastAttribute}] { ${declarations(HigherContrastInks.light)} } }`;

export function applyTextContrast(higher: boolean, doc: Document = document) {
  doc.documentElement.toggleAttribute(higherContrastAttribute, higher);
}
