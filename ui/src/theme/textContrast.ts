// The higher-contrast form of the text: the faint inks of the palette are
// lifted so that every text reads at 4.5:1 or more on every background. The
// page is in that form while the root element carries this attribute.
export const higherContrastAttribute = 'data-higher-contrast';

/** The lifted inks, by the custom property the palette reads them through. */
export const HigherContrastInks = {
  '--quorix-ink2': '#939DB4',
  '--quorix-ink3': '#8590A8',
} as const;

export const textContrastCss = `html[${higherContrastAttribute}] { ${Object.entries(HigherContrastInks)
  .map(([property, ink]) => `${property}: ${ink};`)
  .join(' ')} }`;

export function applyTextContrast(higher: boolean, doc: Document = document) {
  doc.documentElement.toggleAttribute(higherContrastAttribute, higher);
}
