import type { CatalogSource, ConnectorState } from '../../model';
import { Palette } from '../../theme/palette';
import { SourceIcon } from '../../widgets/SourceIcon';
import { Spinner } from '../../widgets/Spinner';
import { StatusDot } from '../../widgets/StatusDot';

const ErrorShownChars = 90;

interface SourceCardProps {
  source: CatalogSource;
  state: ConnectorState | undefined;
  position: number;
  /** This source's sync is under way. */
  syncing: boolean;
  /** The source has a connector at the memory service, so it can be synced. */
  syncable: boolean;
  onConnect: () => void;
  onSync: () => void;
  onDisconnect: () => void;
}

// The first characters of an error, counted in code points so a cut never
// splits one; whatever the service sent is shown as text.
function shortError(error: unknown): string {
  const text = typeof error === 'string' ? error : String(error);
  return Array.from(text).slice(0, ErrorShownChars).join('');
}

const actionText = { fontSize: 11.5, borderRadius: 8, padding: '8px 12px' } as const;

export function SourceCard({ source, state, position, syncing, syncable, onConnect, onSync, onDisconnect }: SourceCardProps) {
  const connected = state?.connected === true;
  const errors = state?.errors ?? 0;
  const lastError = state?.lastError;
  const titleId = `source-${source.id}-title`;
  const status =
    errors > 0
      ? { color: Palette.rose, text: 'Needs attention', pulse: false }
      : connected
        ? { color: Palette.jade, text: 'Connected', pulse: true }
        : { color: Palette.ink3, text: 'Not connected', pulse: false };

  return (
    <li
      aria-labelledby={titleId}
      data-source={source.id}
      style={{
        display: 'flex',
        flexDirection: 'column',
        gap: 10,
        background: Palette.bg2,
        borderRadius: 13,
        padding: '17px 17px 15px',
        border: `1px solid ${errors > 0 ? Palette.roseBd : connected ? Palette.jadeBd : Palette.line}`,
        transition: 'border-color .2s',
        opacity: source.soon ? 0.55 : 1,
        animation: `fadeUp .45s ease ${0.05 + 0.045 * position}s both`,
        minWidth: 0,
      }}
    >
      <div style={{ display: 'flex', gap: 12, alignItems: 'center' }}>
        <div
          style={{
            width: 38,
            height: 38,
            borderRadius: 9,
            background: Palette.bg3,
            display: 'flex',
            alignItems: 'center',
            justifyContent: 'center',
            flexShrink: 0,
          }}
        >
          <SourceIcon id={source.id} size={20} color={connected ? Palette[source.color] : Palette.ink3} />
        </div>
        <div style={{ minWidth: 0 }}>
          <div style={{ display: 'flex', alignItems: 'center', gap: 8 }}>
            <h2 id={titleId} style={{ fontSize: 13.5, fontWeight: 600, color: Palette.ink0 }}>
              {source.label}
            </h2>
            {source.soon && (
              <span
                style={{
                  fontSize: 8.5,
                  fontWeight: 700,
                  color: Palette.ink3,
                  background: Palette.bg3,
                  padding: '2px 7px',
                  borderRadius: 12,
                  letterSpacing: '0.1em',
                  fontFamily: Palette.mono,
                }}
              >
                Soon
              </span>
            )}
          </div>
          <div style={{ display: 'flex', alignItems: 'center', gap: 6, marginTop: 3 }}>
            <StatusDot color={status.color} pulse={status.pulse} />
            <span style={{ fontSize: 10.5, fontFamily: Palette.mono, color: status.color }}>{status.text}</span>
          </div>
        </div>
      </div>
      <p style={{ fontSize: 12, color: Palette.ink2, lineHeight: 1.55, flex: 1 }}>{source.desc}</p>
      {connected && state?.lastSync && (
        <p style={{ fontSize: 10.5, color: Palette.ink3, fontFamily: Palette.mono }}>Last read {state.lastSync}</p>
      )}
      {errors > 0 && lastError !== null && lastError !== undefined && lastError !== '' && (
        <p style={{ fontSize: 11, color: Palette.rose, lineHeight: 1.5, overflowWrap: 'anywhere' }}>⚠ {shortError(lastError)}</p>
      )}
      {!source.soon && (
        <div style={{ display: 'flex', gap: 7 }}>
          {connected ? (
            <>
              {syncable && (
                <button
                  type="button"
                  aria-describedby={titleId}
                  aria-label={syncing ? 'Syncing…' : undefined}
                  disabled={syncing}
                  onClick={onSync}
                  style={{
                    ...actionText,
                    flex: 1,
                    display: 'flex',
                    alignItems: 'center',
                    justifyContent: 'center',
                    background: Palette.jadeDim,
                    color: Palette.jade,
                    border: `1px solid ${Palette.jadeBd}`,
                    fontWeight: 600,
                    cursor: syncing ? 'default' : 'pointer',
                  }}
                >
                  {syncing ? <Spinner size={11} /> : '↻ Sync now'}
                </button>
              )}
              <button
                type="button"
                aria-describedby={titleId}
                onClick={onDisconnect}
                style={{ ...actionText, color: Palette.ink3, border: `1px solid ${Palette.line}`, marginLeft: syncable ? 0 : 'auto' }}
              >
                Disconnect
              </button>
            </>
          ) : (
            <button
              type="button"
              aria-describedby={titleId}
              onClick={onConnect}
              style={{
                width: '100%',
                background: Palette.jade,
                color: Palette.bg0,
                borderRadius: 8,
                padding: '9px 14px',
                fontSize: 12.5,
                fontWeight: 700,
                fontFamily: Palette.sans,
              }}
            >
              Connect
            </button>
          )}
        </div>
      )}
    </li>
  );
}
