import { useRef } from 'preact/hooks';
import { Palette } from '../../theme/palette';
import { MoreLine } from '../../widgets/MoreLine';
import { ServiceText } from '../../widgets/ServiceText';
import { withoutDirectionControls } from '../../widgets/serviceText';
import { useShownCount } from '../../widgets/useShownCount';

// A handful, as the card is drawn; more only on request.
const FirstFollowups = 4;
const MoreFollowups = 8;

interface FollowupsProps {
  followups: readonly string[];
  onAsk: (question: string) => void;
}

/** The questions the service suggests next; each asks the text it shows. */
export function Followups({ followups, onAsk }: FollowupsProps) {
  const listRef = useRef<HTMLDivElement>(null);
  const { shown, hidden, showMore } = useShownCount(followups, FirstFollowups, MoreFollowups, listRef);
  return (
    <div style={{ marginTop: 20, paddingTop: 16, borderTop: `1px solid ${Palette.line}` }}>
      <div ref={listRef} style={{ display: 'flex', flexWrap: 'wrap', gap: 8 }}>
        {shown.map((followup, index) => (
          <button
            key={index}
            type="button"
            data-followup
            onClick={() => onAsk(withoutDirectionControls(followup))}
            style={{
              textAlign: 'left',
              maxWidth: '100%',
              overflowWrap: 'anywhere',
              background: Palette.jadeDim,
              border: `1px solid ${Palette.jadeBd}`,
              color: Palette.jade,
              borderRadius: 8,
              padding: '7px 12px',
              fontSize: 12.5,
              fontFamily: Palette.sans,
            }}
          >
            <ServiceText text={followup} />
          </button>
        ))}
      </div>
      <MoreLine hidden={hidden} step={MoreFollowups} name="more.followups" onMore={showMore} />
    </div>
  );
}
