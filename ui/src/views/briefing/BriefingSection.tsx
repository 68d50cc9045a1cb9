import { useRef } from 'preact/hooks';
import type { BriefingSections } from '../../services/readers';
import { MoreLine } from '../../widgets/MoreLine';
import { useShownCount } from '../../widgets/useShownCount';
import { AttentionItem } from './AttentionItem';
import { BriefingItem } from './BriefingItem';
import type { BriefingTab } from './briefingTabs';

// A section reads as a short list; a reply with thousands of entries shows
// them a page at a time rather than holding the window while it draws them all.
export const FirstBriefingItems = 25;
export const MoreBriefingItems = 50;

type Entry = BriefingSections[keyof BriefingSections][number];

/** One tab's entries, the first few with "and n more". */
export function BriefingSection({ tab, entries }: { tab: BriefingTab; entries: readonly Entry[] }) {
  const listRef = useRef<HTMLUListElement>(null);
  const { shown, hidden, showMore } = useShownCount(entries, FirstBriefingItems, MoreBriefingItems, listRef);
  return (
    <>
      <ul ref={listRef} style={{ listStyle: 'none', display: 'flex', flexDirection: 'column', gap: 10, animation: 'fadeIn .3s ease both' }}>
        {shown.map((entry, index) =>
          typeof entry === 'string' ? <BriefingItem key={index} text={entry} color={tab.color} /> : <AttentionItem key={index} entry={entry} />,
        )}
      </ul>
      <MoreLine hidden={hidden} step={MoreBriefingItems} name="more.items" onMore={showMore} />
    </>
  );
}
