import { useEffect, useRef } from 'preact/hooks';
import type { ConfigNotice } from '../host/door';
import { Palette } from '../theme/palette';
import { useTexts } from '../texts/texts';
import { SecondaryButton } from '../widgets/SecondaryButton';
import { StrokeIcon } from '../widgets/StrokeIcon';

interface ConfigNoticeCardProps {
  /** The host's notice, or null: nothing is shown, but the live region stays. */
  notice: ConfigNotice | null;
  onDismiss: () => void;
}

// Tells the user that the stored settings could not be read and where the
// host kept them, over the top right of whatever view is open, below the
// titlebar so the window's drag region stays free.
//
// The live region is on the page from the main screen's first render and the
// notice is added to it: screen readers announce what appears in a region
// they already know, and may miss one that arrives together with its text.
// It is a polite status rather than an alert: the notice matters, but nothing
// is at stake this second, so it waits for the reader to finish.
export function ConfigNoticeCard({ notice, onDismiss }: ConfigNoticeCardProps) {
  const T = useTexts();
  const region = useRef<HTMLDivElement>(null);

  useEffect(() => {
    if (notice === null) return;
    // Escape closes the notice from within it, or while nothing else holds
    // the focus; an Escape meant for a view's own field stays with the view.
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'Escape' || event.defaultPrevented) return;
      const focused = document.activeElement;
      if (focused === null || focused === document.body || region.current?.contains(focused)) onDismiss();
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, [notice, onDismiss]);

  return (
    <div
      ref={region}
      role="status"
      style={{ position: 'absolute', top: 14, right: 16, zIndex: 20, width: 'min(420px, calc(100% - 32px))' }}
    >
      {notice && (
        <div
          style={{
            display: 'flex',
            gap: 12,
            padding: '14px 16px',
            background: Palette.bg2,
            border: `1px solid ${Palette.goldBd}`,
            borderRadius: 12,
            boxShadow: '0 16px 40px rgba(0,0,0,0.5)',
            fontFamily: Palette.sans,
            animation: 'fadeIn .2s ease both',
          }}
        >
          <StrokeIcon size={16} color={Palette.gold} strokeWidth={1.8} style={{ marginTop: 1 }}>
            <circle cx={12} cy={12} r={9.5} />
            <path d="M12 7.5v5.5M12 16.5h.01" />
          </StrokeIcon>
          <div style={{ flex: 1, minWidth: 0, display: 'flex', flexDirection: 'column', gap: 6, overflowWrap: 'anywhere' }}>
            <h2 style={{ fontSize: 13, fontWeight: 600, color: Palette.ink0, letterSpacing: '-0.005em' }}>
              {T.t('notice.title')}
            </h2>
            {notice.reason !== '' && <p style={{ fontSize: 12, lineHeight: 1.5, color: Palette.ink1 }}>{notice.reason}</p>}
            <p style={{ fontSize: 12, lineHeight: 1.5, color: Palette.ink1 }}>
              {T.rich('notice.keptAt', {
                // A path has no words to break between: it wraps wherever the line ends.
                path: <code style={{ fontFamily: Palette.mono, fontSize: 11, color: Palette.ink0, wordBreak: 'break-all' }}>{notice.keptAt}</code>,
              })}
            </p>
            <SecondaryButton
              onClick={onDismiss}
              style={{ alignSelf: 'flex-start', marginTop: 4, padding: '6px 14px', fontSize: 12, color: Palette.ink1, borderColor: Palette.lineL }}
            >
              {T.t('action.dismiss')}
            </SecondaryButton>
          </div>
        </div>
      )}
    </div>
  );
}
