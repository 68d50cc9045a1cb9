import type { HealthState } from '../model';
import { Palette } from '../theme/palette';
import { LogoMark } from '../widgets/LogoMark';
import { StatusDot } from '../widgets/StatusDot';

interface TitlebarProps {
  workspaceName: string;
  health: HealthState;
  appVersion: string;
}

function pillOf(health: HealthState): { color: string; pulse: boolean; text: string } {
  switch (health.status) {
    case 'ok':
      return { color: Palette.jade, pulse: true, text: `Online · ${health.latency}ms` };
    case 'offline':
      return { color: Palette.rose, pulse: false, text: 'Offline' };
    default:
      return { color: Palette.gold, pulse: false, text: 'Connecting' };
  }
}

// The bar itself is the window's drag region; the host moves the window only
// for presses on the bar's own surface, so its texts and pill stay inert.
export function Titlebar({ workspaceName, health, appVersion }: TitlebarProps) {
  const pill = pillOf(health);
  return (
    <header
      data-quorix-drag-region=""
      style={{
        height: 38,
        flexShrink: 0,
        background: Palette.bg1,
        borderBottom: `1px solid ${Palette.line}`,
        padding: '0 14px',
        display: 'flex',
        alignItems: 'center',
        justifyContent: 'space-between',
      }}
    >
      <div style={{ display: 'flex', alignItems: 'center', gap: 8 }}>
        <LogoMark size={13} />
        <span style={{ fontSize: 11, fontWeight: 600, color: Palette.ink1, letterSpacing: '0.03em' }}>Quorix Desktop</span>
        {workspaceName !== '' && (
          <>
            <span style={{ fontSize: 11, color: Palette.ink3 }}>·</span>
            <span style={{ fontSize: 11, color: Palette.ink2 }}>{workspaceName}</span>
          </>
        )}
      </div>
      <div style={{ display: 'flex', alignItems: 'center', gap: 12 }}>
        <div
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
          <span style={{ fontSize: 10, fontFamily: Palette.mono, letterSpacing: '0.03em', color: pill.color }}>{pill.text}</span>
        </div>
        <span style={{ fontSize: 9, color: Palette.ink3, fontFamily: Palette.mono }}>v{appVersion}</span>
      </div>
    </header>
  );
}
