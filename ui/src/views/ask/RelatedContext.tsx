import { useRef } from 'preact/hooks';
import { Palette } from '../../theme/palette';
import { MoreLine } from '../../widgets/MoreLine';
import { ServiceText } from '../../widgets/ServiceText';
import { useShownCount } from '../../widgets/useShownCount';
import { SectionLabel } from './SectionLabel';
import { useTexts } from '../../texts/texts';

const FirstRelated = 5;
const MoreRelated = 10;

export function RelatedContext({ related }: { related: readonly string[] }) {
  const T = useTexts();
  const listRef = useRef<HTMLUListElement>(null);
  const { shown, hidden, showMore } = useShownCount(related, FirstRelated, MoreRelated, listRef);
  return (
    <div>
      <SectionLabel text={T.t('ask.related')} color={Palette.lilac} />
      <ul ref={listRef} aria-label={T.t('ask.related')} style={{ listStyle: 'none', display: 'flex', flexDirection: 'column', gap: 5 }}>
        {shown.map((item, index) => (
          <li key={index} style={{ fontSize: 13, color: Palette.ink1, lineHeight: 1.6, overflowWrap: 'anywhere' }}>
            {'↗ '}
            <ServiceText text={item} />
          </li>
        ))}
      </ul>
      <MoreLine hidden={hidden} step={MoreRelated} name="more.related" onMore={showMore} />
    </div>
  );
}
