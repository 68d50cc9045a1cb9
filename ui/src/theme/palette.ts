// The design tokens every screen styles itself from, in two forms: dark, the
// design's own, and light, for a desktop that asks for it. Views never pick a
// form: each colour reads through a custom property (colourForms.ts sets the
// light ones under prefers-color-scheme), so inline styles and module-level
// style objects change form without a re-render; the fallback is dark.

export const DarkColours = {
  bg0: '#07090F',
  bg1: '#0A0D16',
  bg2: '#0E1220',
  bg3: '#131829',
  bg4: '#1A2135',
  line: '#1A2032',
  lineL: '#242C44',
  ink0: '#F2F5FC',
  ink1: '#A9B3C9',
  // Labels, hints and footers: too faint for some eyes, so the higher-contrast
  // form (textContrast.ts) lifts them.
  ink2: '#5C6880',
  ink3: '#333D54',
  jade: '#00DFA2',
  jadeDim: 'rgba(0,223,162,0.10)',
  jadeBd: 'rgba(0,223,162,0.28)',
  sky: '#5B9CF6',
  gold: '#F0A84A',
  goldDim: 'rgba(240,168,74,0.10)',
  goldBd: 'rgba(240,168,74,0.25)',
  rose: '#F06070',
  roseDim: 'rgba(240,96,112,0.10)',
  roseBd: 'rgba(240,96,112,0.25)',
  lilac: '#A78BFA',
} as const;

export type ColourKey = keyof typeof DarkColours;

// The same roles on paper-white surfaces: the inks and accents are deep
// enough that every one of them, the faint inks too, reads at 4.5:1 or more
// on every surface and tint it sits on; cards are the lightest surface, as
// they are raised; jade stays the accent.
export const LightColours: Record<ColourKey, string> = {
  bg0: '#F4F6FA',
  bg1: '#ECEFF5',
  bg2: '#FFFFFF',
  bg3: '#EEF1F6',
  bg4: '#E5E9F0',
  line: '#DCE1EA',
  lineL: '#C6CDDA',
  ink0: '#0C1222',
  ink1: '#313B50',
  ink2: '#4D586D',
  ink3: '#535E73',
  jade: '#006A4F',
  jadeDim: 'rgba(0,106,79,0.10)',
  jadeBd: 'rgba(0,106,79,0.30)',
  sky: '#1A55B4',
  gold: '#7D4A00',
  goldDim: 'rgba(125,74,0,0.10)',
  goldBd: 'rgba(125,74,0,0.30)',
  rose: '#AE1F35',
  roseDim: 'rgba(174,31,53,0.10)',
  roseBd: 'rgba(174,31,53,0.30)',
  lilac: '#5F3DB8',
};

const Fonts = {
  sans: "'DM Sans','Segoe UI',system-ui,sans-serif",
  disp: "'Sora','DM Sans',sans-serif",
  mono: "'DM Mono','Cascadia Code',monospace",
} as const;

export const colourProperty = (key: ColourKey) => `--quorix-${key}`;

const colourKeys = Object.keys(DarkColours) as ColourKey[];

export const Palette = {
  ...(Object.fromEntries(colourKeys.map((key) => [key, `var(${colourProperty(key)}, ${DarkColours[key]})`])) as Record<ColourKey, string>),
  ...Fonts,
} as const;

export type PaletteKey = keyof typeof Palette;

/**
 * A palette colour at `alpha` (two hexadecimal digits, as "14" or "50"): what
 * appending the digits to a six-digit colour gives, for a colour that is a
 * custom property.
 */
export function tint(colour: string, alpha: string): string {
  const percent = Math.round((parseInt(alpha, 16) / 255) * 1000) / 10;
  return `color-mix(in srgb, ${colour} ${percent}%, transparent)`;
}
