import { Palette } from '../theme/palette';
import { useTexts, type PluralKey } from '../texts/texts';

interface MoreLineProps {
  /** How many are not shown. */
  hidden: number;
  /** How many the button adds. */
  step: number;
  /** The button's accessible name, "Show {count} more items", by count. */
  name: PluralKey;
  onMore: () => void;
}

/** "and 299,975 more", with a button that shows the next few; nothing when all are shown. */
export function MoreLine({ hidden, step, name, onMore }: MoreLineProps) {
  const T = useTexts();
  if (hidden <= 0) return null;
  const next = Math.min(step, hidden);
  return (
    <div data-more-line style={{ display: 'flex', alignItems: 'center', flexWrap: 'wrap', gap: 10, marginTop: 8, fontSize: 12, color: Palette.ink2 }}>
      <span>{T.t('more.andMore', { count: T.count(hidden) })}</span>
      <button
        type="button"
        aria-label={T.plural(name, next)}
        onClick={onMore}
        style={{ fontFamily: Palette.mono, fontSize: 10.5, letterSpacing: '0.06em', color: Palette.ink1, border: `1px solid ${Palette.line}`, borderRadius: 6, padding: '3px 10px' }}
      >
        {T.t('more.show', { count: T.count(next) })}
      </button>
    </div>
  );
}
