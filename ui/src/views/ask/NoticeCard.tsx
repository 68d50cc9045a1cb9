import type { ComponentChildren } from 'preact';
import { Palette } from '../../theme/palette';
import { useTexts } from '../../texts/texts';

interface NoticeCardProps {
  name: string;
  border: string;
  icon: ComponentChildren;
  heading: string;
  children: ComponentChildren;
  actions: ComponentChildren;
}

/** The frame shared by the "offline" and "nokey" cards. */
export function NoticeCard({ name, border, icon, heading, children, actions }: NoticeCardProps) {
  return (
    <section
      aria-label={heading}
      data-card={name}
      style={{ background: Palette.bg2, border: `1px solid ${border}`, borderRadius: 14, padding: '20px 22px', animation: 'fadeUp .45s ease both' }}
    >
      <div style={{ display: 'flex', alignItems: 'center', gap: 10 }}>
        {icon}
        <h2 style={{ fontSize: 15, fontWeight: 700, color: Palette.ink0, fontFamily: Palette.sans }}>{heading}</h2>
      </div>
      <div style={{ fontSize: 13.5, lineHeight: 1.7, color: Palette.ink1, marginTop: 10, display: 'flex', flexDirection: 'column', gap: 8, overflowWrap: 'anywhere' }}>
        {children}
      </div>
      <div style={{ display: 'flex', flexWrap: 'wrap', gap: 10, marginTop: 16 }}>{actions}</div>
    </section>
  );
}

interface RetryButtonProps {
  onClick: () => void;
}

/** "Try again": the whole sequence again for the last question. */
export function RetryButton({ onClick }: RetryButtonProps) {
  const T = useTexts();
  return (
    <button
      type="button"
      onClick={onClick}
      style={{
        background: Palette.roseDim,
        border: `1px solid ${Palette.roseBd}`,
        color: Palette.rose,
        borderRadius: 8,
        padding: '9px 16px',
        fontSize: 13,
        fontWeight: 600,
        fontFamily: Palette.sans,
      }}
    >
      {T.t('ask.tryAgain')}
    </button>
  );
}
