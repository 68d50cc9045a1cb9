// The design tokens every screen styles itself from.
export const Palette = {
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
  // form (textContrast.ts) lifts them through these properties. Inline styles
  // and module-level style objects follow without a re-render; the fallback
  // is the default form.
  ink2: 'var(--quorix-ink2, #5C6880)',
  ink3: 'var(--quorix-ink3, #333D54)',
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
  sans: "'DM Sans','Segoe UI',system-ui,sans-serif",
  disp: "'Sora','DM Sans',sans-serif",
  mono: "'DM Mono','Cascadia Code',monospace",
} as const;

export type PaletteKey = keyof typeof Palette;
