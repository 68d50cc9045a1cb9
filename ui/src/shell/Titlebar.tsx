import type { WindowAction, WindowFrame } from '../host/door';
import type { HealthState } from '../model';
import { Palette } from '../theme/palette';
import { useTexts, type Texts } from '../texts/texts';
import { LogoMark } from '../widgets/LogoMark';
import { ServiceText } from '../widgets/ServiceText';
import { withoutDirectionControls } from '../widgets/serviceText';
import { StatusDot } from '../widgets/StatusDot';
import { VisuallyHidden } from '../widgets/VisuallyHidden';
import { CaptionButtons } from './CaptionButtons';

interface TitlebarProps {
  workspaceName: string;
  health: HealthState;
  appVersion: string;
  /** The window's frame, or null for none (no host): then no caption buttons. */
  frame: WindowFrame | null;
  onWindowAction: (action: WindowAction) => void;
}

// The bar's own padding; a side with caption buttons keeps only the width of
// the window's resize edge, so the buttons sit near the corner as a frame's do.
const ContentPadding = 14;
const CaptionPadding = 6;

interface Pill {
  color: string;
  pulse: boolean;
  /** What the pill shows. */
  text: string;
  /** What a screen reader says of the state alone. */
  state: string;
  /** The state with its measured latency or its reason, when there is one. */
  full: string;
  /** The tooltip: why the service is offline. */
  why?: string;
}

function pillOf(health: HealthState, T: Texts): Pill {
  switch (health.status) {
    case 'ok': {
      const state = T.t('titlebar.online');
      const latency = String(health.latency);
      return { color: Palette.jade, pulse: true, text: T.t('titlebar.onlinePill', { latency }), state, full: T.t('titlebar.onlineFull', { state, latency }) };
    }
    case 'offline': {
      const state = T.t('titlebar.offline');
      // An attribute cannot isolate a run of text as <bdi> does: the host's
      // words go in without direction controls.
      const reason = health.reason ? withoutDirectionControls(health.reason) : '';
      const text = T.t('titlebar.offlinePill');
      if (reason === '') return { color: Palette.rose, pulse: false, text, state, full: state };
      return { color: Palette.rose, pulse: false, text, state, full: T.t('titlebar.offlineFull', { state, reason }), why: T.t('titlebar.offlineWhy', { reason }) };
    }
    default:
      return { color: Palette.gold, pulse: false, text: T.t('titlebar.connectingPill'), state: T.t('titlebar.connecting'), full: T.t('titlebar.connecting') };
  }
}

// The bar itself is the window's drag region; the host moves the window only
// for presses on the bar's own surface, so its texts, pill and buttons stay
// inert. The gaps between the groups are that surface: no group stretches.
export function Titlebar({ workspaceName, health, appVersion, frame, onWindowAction }: TitlebarProps) {
  const T = useTexts();
  const pill = pillOf(health, T);
  const start = frame?.start ?? [];
  const end = frame?.end ?? [];
  const captions = (buttons: typeof start) =>
    buttons.length > 0 && <CaptionButtons buttons={buttons} maximized={frame?.maximized ?? false} onAction={onWindowAction} />;
  return (
    <header
      data-quorix-drag-region=""
      style={{
        height: 38,
        flexShrink: 0,
        background: Palette.bg1,
        borderBottom: `1px solid ${Palette.line}`,
        paddingLeft: start.length > 0 ? CaptionPadding : ContentPadding,
        paddingRight: end.length > 0 ? CaptionPadding : ContentPadding,
        display: 'flex',
        alignItems: 'center',
        gap: 12,
      }}
    >
      {captions(start)}
      {/* Shrinks before anything else: a long workspace name ends in an ellipsis. */}
      <div style={{ display: 'flex', alignItems: 'center', gap: 8, minWidth: 0, marginRight: 'auto' }}>
        <LogoMark size={13} />
        <span style={{ fontSize: 11, fontWeight: 600, color: Palette.ink1, letterSpacing: '0.03em', whiteSpace: 'nowrap' }}>{T.t('document.title')}</span>
        {workspaceName !== '' && (
          <>
            <span aria-hidden="true" style={{ fontSize: 11, color: Palette.ink3 }}>
              ·
            </span>
            <span style={{ fontSize: 11, color: Palette.ink2, minWidth: 0, overflow: 'hidden', textOverflow: 'ellipsis', whiteSpace: 'nowrap' }}>
              <ServiceText text={workspaceName} />
            </span>
          </>
        )}
      </div>
      <div style={{ display: 'flex', alignItems: 'center', gap: 12, flexShrink: 0 }}>
        {/* A probe every 30 s finds a new latency each time: were it in the
            region's text, a screen reader would say it again every time. So
            the text holds the state alone, and is announced when the state
            changes; the name carries the latency, or why the service is
            offline, for whoever reads it, and the tooltip the reason. The
            pill itself stays short enough for the narrowest window. */}
        <div
          role="status"
          aria-live="polite"
          aria-atomic="true"
          aria-label={pill.full}
          title={pill.why}
          style={{
            display: 'flex',
            alignItems: 'center',
            gap: 6,
            padding: '3px 9px',
            background: Palette.bg2,
            border: `1px solid ${Palette.line}`,
            borderRadius: 12,
          }}
        >
          <StatusDot color={pill.color} pulse={pill.pulse} />
          <span aria-hidden="true" style={{ fontSize: 10, fontFamily: Palette.mono, letterSpacing: '0.03em', color: pill.color }}>
            {pill.text}
          </span>
          <VisuallyHidden>{pill.state}</VisuallyHidden>
        </div>
        {/* A div, not a span: WebKitGTK drops a flex item's inline text from what screen readers get. */}
        <div style={{ fontSize: 9, color: Palette.ink3, fontFamily: Palette.mono }}>v{appVersion}</div>
      </div>
      {captions(end)}
    </header>
  );
}
