import { useRef } from 'preact/hooks';
import type { AskSource } from '../../services/readers';
import { Palette } from '../../theme/palette';
import { MoreLine } from '../../widgets/MoreLine';
import { ServiceText } from '../../widgets/ServiceText';
import { useShownCount } from '../../widgets/useShownCount';
import { SectionLabel } from './SectionLabel';
import { SourceTypeDot } from './SourceTypeDot';
import { useTexts } from '../../texts/texts';

// As many as the card was drawn for; the reader keeps no more than this today,
// and the card stays as it is should a reply ever bring more.
const FirstSources = 4;
const MoreSources = 8;

/** "Drawn from": each source's title and age, as the service wrote them. */
export function AnswerSources({ sources }: { sources: readonly AskSource[] }) {
  const T = useTexts();
  const listRef = useRef<HTMLUListElement>(null);
  const { shown, hidden, showMore } = useShownCount(sources, FirstSources, MoreSources, listRef);
  return (
    <div>
      <SectionLabel text={T.t('ask.drawnFrom')} color={Palette.sky} />
      <ul ref={listRef} aria-label={T.t('ask.drawnFrom')} style={{ listStyle: 'none', display: 'flex', flexDirection: 'column', gap: 6 }}>
        {shown.map((source, index) => (
          <li key={index} data-source-row style={{ display: 'flex', alignItems: 'center', gap: 10, fontSize: 13, color: Palette.ink1 }}>
            <SourceTypeDot type={source.type} />
            <span style={{ flex: 1, minWidth: 0, overflowWrap: 'anywhere' }}>
              <ServiceText text={source.title} />
            </span>
            {source.age !== '' && (
              <span style={{ fontFamily: Palette.mono, fontSize: 11, color: Palette.ink2, flexShrink: 0 }}>
                <ServiceText text={source.age} />
              </span>
            )}
          </li>
        ))}
      </ul>
      <MoreLine hidden={hidden} step={MoreSources} name="more.sources" onMore={showMore} />
    </div>
  );
}
