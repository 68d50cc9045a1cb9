import type { CatalogSource, ConnectorState } from '../../model';
import { Palette } from '../../theme/palette';
import { ServiceText } from '../../widgets/ServiceText';
import { Spinner } from '../../widgets/Spinner';
import { cardTitleId, SourceCardFrame, type CardStatus } from './SourceCardFrame';
import { useTexts } from '../../texts/texts';

const ErrorShownChars = 90;

interface SourceCardProps {
  source: CatalogSource;
  state: ConnectorState | undefined;
  position: number;
  /** This source's sync is under way. */
  syncing: boolean;
  /** The source has a connector at the memory service, so it can be synced. */
  syncable: boolean;
  /** Why the memory service could not be asked about this source last time, or undefined when it answered. */
  unasked?: string;
  onConnect: () => void;
  onAskAgain?: () => void;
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

export function SourceCard({ source, state, position, syncing, syncable, unasked, onConnect, onAskAgain, onSync, onDisconnect }: SourceCardProps) {
  const T = useTexts();
  const connected = state?.connected === true;
  // Never heard of, and the service could not be asked: neither connected nor not.
  const unknown = state === undefined && unasked !== undefined;
  const errors = state?.errors ?? 0;
  const lastError = state?.lastError;
  const titleId = cardTitleId(source);
  const status: CardStatus =
    errors > 0
      ? { color: Palette.rose, text: T.t('sources.card.attention'), pulse: false }
      : connected
        ? { color: Palette.jade, text: T.t('settings.sources.connected'), pulse: unasked === undefined }
        : unknown
          ? { color: Palette.ink3, text: T.t('phase.unknown'), pulse: false }
          : { color: Palette.ink3, text: T.t('settings.sources.notConnected'), pulse: false };

  return (
    <SourceCardFrame
      source={source}
      position={position}
      status={status}
      lit={connected}
      border={errors > 0 ? Palette.roseBd : connected ? Palette.jadeBd : Palette.line}
    >
      {connected && state?.lastSync && (
        <p style={{ fontSize: 10.5, color: Palette.ink3, fontFamily: Palette.mono }}>{T.t('sources.card.lastRead', { ago: state.lastSync })}</p>
      )}
      {errors > 0 && lastError !== null && lastError !== undefined && lastError !== '' && (
        <p style={{ fontSize: 11, color: Palette.rose, lineHeight: 1.5, overflowWrap: 'anywhere' }}>⚠ {shortError(lastError)}</p>
      )}
      {unasked !== undefined && (
        <p data-unasked style={{ fontSize: 11, color: Palette.gold, lineHeight: 1.5, overflowWrap: 'anywhere' }}>
          {T.rich(unknown ? 'sources.card.unasked' : 'sources.card.unaskedKnown', { reason: <ServiceText text={unasked} /> })}
        </p>
      )}
      {!source.soon && (
        <div style={{ display: 'flex', gap: 7 }}>
          {unknown ? (
            <button
              type="button"
              aria-describedby={titleId}
              onClick={onAskAgain}
              style={{ ...actionText, width: '100%', color: Palette.ink1, border: `1px solid ${Palette.line}` }}
            >
              {T.t('ask.tryAgain')}
            </button>
          ) : connected ? (
            <>
              {syncable && (
                <button
                  type="button"
                  aria-describedby={titleId}
                  aria-label={syncing ? T.t('sources.card.syncing') : undefined}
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
                  {syncing ? <Spinner size={11} /> : T.t('sources.card.syncNow')}
                </button>
              )}
              <button
                type="button"
                aria-describedby={titleId}
                onClick={onDisconnect}
                style={{ ...actionText, color: Palette.ink3, border: `1px solid ${Palette.line}`, marginLeft: syncable ? 0 : 'auto' }}
              >
                {T.t('sources.card.disconnect')}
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
              {T.t('sources.card.connect')}
            </button>
          )}
        </div>
      )}
    </SourceCardFrame>
  );
}
