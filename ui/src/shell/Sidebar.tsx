import type { JSX } from 'preact';
import type { ViewId } from '../model';
import { Palette } from '../theme/palette';
import { useTexts, type TextKey, type Texts } from '../texts/texts';
import { MONOGRAM_PATH } from '../widgets/LogoMark';
import { StrokeIcon } from '../widgets/StrokeIcon';

// The monogram's own extent in its 24-unit box, fitted uniformly into the
// rectangle (4, 6)–(20, 18) of the glyph box so the letter keeps its shape;
// the stroke is widened by the inverse scale to stay 1.7 units in the glyph.
const MonogramBounds = { x0: 4.4, y0: 4.47, x1: 19.8, y1: 20 };
const MonogramScale = Math.min(16 / (MonogramBounds.x1 - MonogramBounds.x0), 12 / (MonogramBounds.y1 - MonogramBounds.y0));
const MonogramCentre = { x: (MonogramBounds.x0 + MonogramBounds.x1) / 2, y: (MonogramBounds.y0 + MonogramBounds.y1) / 2 };
const GlyphStroke = 1.7;

export interface SidebarItem {
  id: ViewId;
  /** The view's name in English, as the keys and tests know it. */
  label: string;
  labelKey: TextKey;
  hero: boolean;
  glyph: () => JSX.Element;
}

/** The keys of a sidebar entry, as its tooltip shows them: Ctrl and its place, and Ctrl+K and "/" for Ask. */
export function sidebarKeys(id: ViewId, index: number, T: Texts): string {
  const place = T.t('keys.ctrl', { key: index + 1 });
  return id === 'ask' ? T.t('keys.askKeys', { place, ctrlK: T.t('keys.ctrl', { key: 'K' }) }) : place;
}

/** The same keys as aria-keyshortcuts names them, in no language. */
export function sidebarShortcuts(id: ViewId, index: number): string {
  return id === 'ask' ? `Control+${index + 1} Control+K /` : `Control+${index + 1}`;
}

export const SidebarItems: readonly SidebarItem[] = [
  {
    id: 'home',
    label: 'Home',
    labelKey: 'nav.home',
    hero: false,
    glyph: () => (
      <>
        <path d="M3 10.5 12 3l9 7.5V20a1.5 1.5 0 0 1-1.5 1.5h-15A1.5 1.5 0 0 1 3 20v-9.5z" />
        <path d="M9 21.5V13h6v8.5" />
      </>
    ),
  },
  {
    id: 'ask',
    label: 'Ask',
    labelKey: 'nav.ask',
    hero: true,
    glyph: () => (
      <g
        transform={`translate(12 12) scale(${MonogramScale.toFixed(4)}) translate(${-MonogramCentre.x} ${-MonogramCentre.y})`}
        stroke-width={(GlyphStroke / MonogramScale).toFixed(3)}
      >
        <path d={MONOGRAM_PATH} />
      </g>
    ),
  },
  {
    id: 'briefing',
    label: 'Briefing',
    labelKey: 'nav.briefing',
    hero: false,
    glyph: () => (
      <>
        <rect x={4} y={3} width={16} height={18} rx={2} />
        <path d="M8 8h8M8 12h8M8 16h5" />
      </>
    ),
  },
  {
    id: 'sources',
    label: 'Sources',
    labelKey: 'nav.sources',
    hero: false,
    glyph: () => (
      <>
        <path d="M10 13.5a4.5 4.5 0 0 0 6.8.5l2.7-2.7a4.5 4.5 0 0 0-6.4-6.4L11.6 6.4" />
        <path d="M14 10.5a4.5 4.5 0 0 0-6.8-.5l-2.7 2.7a4.5 4.5 0 0 0 6.4 6.4l1.5-1.5" />
      </>
    ),
  },
  {
    id: 'settings',
    label: 'Settings',
    labelKey: 'nav.settings',
    hero: false,
    glyph: () => (
      <>
        <circle cx={12} cy={12} r={3} />
        <path d="M12 2.5v2.6M12 18.9v2.6M4.6 4.6l1.8 1.8M17.6 17.6l1.8 1.8M2.5 12h2.6M18.9 12h2.6M4.6 19.4l1.8-1.8M17.6 6.4l1.8-1.8" />
      </>
    ),
  },
];

interface SidebarProps {
  current: ViewId;
  onNavigate: (id: ViewId) => void;
}

export function Sidebar({ current, onNavigate }: SidebarProps) {
  const T = useTexts();
  return (
    <nav
      aria-label={T.t('nav.views')}
      style={{
        width: 78,
        flexShrink: 0,
        background: Palette.bg1,
        borderRight: `1px solid ${Palette.line}`,
        padding: '14px 10px',
        display: 'flex',
        flexDirection: 'column',
        gap: 4,
      }}
    >
      {SidebarItems.map((item, index) => (
        <SidebarEntry key={item.id} item={item} keys={sidebarKeys(item.id, index, T)}
          shortcuts={sidebarShortcuts(item.id, index)} active={item.id === current} onPress={() => onNavigate(item.id)} />
      ))}
    </nav>
  );
}

interface SidebarEntryProps {
  item: SidebarItem;
  /** Shown after the label in the tooltip. */
  keys: string;
  /** The keys for aria-keyshortcuts. */
  shortcuts: string;
  active: boolean;
  onPress: () => void;
}

function SidebarEntry({ item, keys, shortcuts, active, onPress }: SidebarEntryProps) {
  const T = useTexts();
  const label = T.t(item.labelKey);
  const Glyph = item.glyph;
  const activeColor = item.hero ? Palette.jade : Palette.ink0;
  return (
    <button
      type="button"
      title={T.t('nav.tooltip', { label: label.replaceAll('\u00ad', ''), keys })}
      aria-keyshortcuts={shortcuts}
      aria-current={active ? 'page' : undefined}
      onClick={onPress}
      style={{
        position: 'relative',
        width: '100%',
        padding: '11px 6px',
        borderRadius: 10,
        display: 'flex',
        flexDirection: 'column',
        alignItems: 'center',
        gap: 5,
        background: active ? Palette.bg3 : 'none',
        color: active ? activeColor : Palette.ink3,
      }}
    >
      {active && (
        <span
          aria-hidden="true"
          style={{
            position: 'absolute',
            left: 0,
            top: '28%',
            height: '44%',
            width: 2.5,
            borderRadius: 2,
            background: item.hero ? Palette.jade : Palette.ink1,
          }}
        />
      )}
      <StrokeIcon size={17} color="currentColor" strokeWidth={GlyphStroke}>
        <Glyph />
      </StrokeIcon>
      <span style={{ fontSize: 9.5, fontFamily: Palette.mono, letterSpacing: '0.04em', maxWidth: '100%', textAlign: 'center' }}>{label}</span>
    </button>
  );
}
