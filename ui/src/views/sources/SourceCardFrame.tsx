import type { ComponentChildren } from 'preact';
import type { CatalogSource } from '../../model';
import { Palette } from '../../theme/palette';
import { SourceIcon } from '../../widgets/SourceIcon';
import { StatusDot } from '../../widgets/StatusDot';
import { useTexts } from '../../texts/texts';
import { sourceDesc, sourceLabel } from '../../model';

export interface CardStatus {
  text: string;
  color: string;
  pulse: boolean;
}

interface SourceCardFrameProps {
  source: CatalogSource;
  position: number;
  status: CardStatus;
  /** The source is in use: its icon takes its colour. */
  lit: boolean;
  border: string;
  children?: ComponentChildren;
}

/** The id of a card's title, which its buttons point to for their context. */
export const cardTitleId = (source: CatalogSource) => `source-${source.id}-title`;

// What every source card shares: its icon, title, status and description;
// the rest is the card's own.
export function SourceCardFrame({ source, position, status, lit, border, children }: SourceCardFrameProps) {
  const T = useTexts();
  const titleId = cardTitleId(source);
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
        border: `1px solid ${border}`,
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
          <SourceIcon id={source.id} size={20} color={lit ? Palette[source.color] : Palette.ink3} />
        </div>
        <div style={{ minWidth: 0 }}>
          <div style={{ display: 'flex', alignItems: 'center', gap: 8 }}>
            <h2 id={titleId} style={{ fontSize: 13.5, fontWeight: 600, color: Palette.ink0 }}>
              {sourceLabel(source, T)}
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
                {T.t('settings.sources.soon')}
              </span>
            )}
          </div>
          <div style={{ display: 'flex', alignItems: 'center', gap: 6, marginTop: 3 }}>
            <StatusDot color={status.color} pulse={status.pulse} />
            <span style={{ fontSize: 10.5, fontFamily: Palette.mono, color: status.color }}>{status.text}</span>
          </div>
        </div>
      </div>
      <p style={{ fontSize: 12, color: Palette.ink2, lineHeight: 1.55, flex: 1 }}>{sourceDesc(source, T)}</p>
      {children}
    </li>
  );
}
