import type { NeedsAttentionEntry } from '../../services/readers';
import { Palette } from '../../theme/palette';
import { ServiceText } from '../../widgets/ServiceText';
import { bulletStyle, itemStyle } from './itemStyle';
import { useTexts, type TextKey } from '../../texts/texts';

// The urgencies the service names are said in the page's words, as Home says
// the phases; any other is shown as the service wrote it.
const UrgencyWords: Readonly<Record<string, TextKey>> = { high: 'briefing.urgency.high', medium: 'briefing.urgency.medium', low: 'briefing.urgency.low' };

// Every urgency other than "high" is shown in the gold tones of "medium".
export function AttentionItem({ entry }: { entry: NeedsAttentionEntry }) {
  const T = useTexts();
  const high = entry.urgency === 'high';
  const tone = high ? { bg: Palette.roseDim, ink: Palette.rose, border: Palette.roseBd } : { bg: Palette.goldDim, ink: Palette.gold, border: Palette.goldBd };
  return (
    <li style={{ ...itemStyle, alignItems: 'flex-start' }}>
      <span aria-hidden="true" style={bulletStyle(tone.ink)} />
      <div style={{ flex: 1, minWidth: 0 }}>
        <div>
          <ServiceText text={entry.text} />
        </div>
        {entry.source && <div style={{ fontSize: 10.5, fontFamily: Palette.mono, color: Palette.ink3, marginTop: 3 }}>
            {T.rich('briefing.via', { source: <ServiceText text={entry.source} /> })}
          </div>}
      </div>
      {entry.urgency !== '' && (
        <span
          data-urgency={high ? 'high' : 'other'}
          style={{
            flexShrink: 0,
            alignSelf: 'flex-start',
            fontSize: 9,
            fontWeight: 700,
            fontFamily: Palette.mono,
            letterSpacing: '0.08em',
            textTransform: 'uppercase',
            padding: '2px 8px',
            borderRadius: 12,
            background: tone.bg,
            color: tone.ink,
            border: `1px solid ${tone.border}`,
            maxWidth: 140,
            overflowWrap: 'anywhere',
          }}
        >
          {Object.hasOwn(UrgencyWords, entry.urgency) ? T.t(UrgencyWords[entry.urgency]) : <ServiceText text={entry.urgency} />}
        </span>
      )}
    </li>
  );
}
