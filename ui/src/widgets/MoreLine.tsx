import { Palette } from '../theme/palette';

interface MoreLineProps {
  /** How many are not shown. */
  hidden: number;
  /** How many the button adds. */
  step: number;
  /** What the button adds, in the plural ("items", "follow-ups"), for its accessible name. */
  noun: string;
  onMore: () => void;
}

/** "and 299,975 more", with a button that shows the next few; nothing when all are shown. */
export function MoreLine({ hidden, step, noun, onMore }: MoreLineProps) {
  if (hidden <= 0) return null;
  const next = Math.min(step, hidden);
  return (
    <div data-more-line style={{ display: 'flex', alignItems: 'center', flexWrap: 'wrap', gap: 10, marginTop: 8, fontSize: 12, color: Palette.ink2 }}>
      <span>{`and ${hidden.toLocaleString()} more`}</span>
      <button
        type="button"
        aria-label={`Show ${next.toLocaleString()} more ${noun}`}
        onClick={onMore}
        style={{ fontFamily: Palette.mono, fontSize: 10.5, letterSpacing: '0.06em', color: Palette.ink1, border: `1px solid ${Palette.line}`, borderRadius: 6, padding: '3px 10px' }}
      >
        {`Show ${next.toLocaleString()} more`}
      </button>
    </div>
  );
}
