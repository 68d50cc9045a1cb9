import { Palette, tint } from '../../theme/palette';
import { BriefingTabs, type BriefingTabId } from './briefingTabs';
import { useTexts } from '../../texts/texts';

export const tabElementId = (id: BriefingTabId) => `briefing-tab-${id}`;
export const BriefingPanelId = 'briefing-panel';

interface BriefingTabListProps {
  selected: BriefingTabId;
  counts: Record<BriefingTabId, number>;
  onSelect: (id: BriefingTabId) => void;
}

// One tab stop for the list; the arrow keys, Home and End move between the
// tabs and select the one they land on.
export function BriefingTabList({ selected, counts, onSelect }: BriefingTabListProps) {
  const T = useTexts();
  const onKeyDown = (event: KeyboardEvent) => {
    const index = BriefingTabs.findIndex((tab) => tab.id === selected);
    const last = BriefingTabs.length - 1;
    const target = { ArrowRight: index === last ? 0 : index + 1, ArrowLeft: index === 0 ? last : index - 1, Home: 0, End: last }[event.key];
    if (target === undefined) return;
    event.preventDefault();
    const next = BriefingTabs[target].id;
    onSelect(next);
    document.getElementById(tabElementId(next))?.focus();
  };

  return (
    <div
      role="tablist"
      aria-label={T.t('briefing.sections')}
      onKeyDown={onKeyDown}
      style={{ display: 'flex', flexWrap: 'wrap', columnGap: 22, borderBottom: `1px solid ${Palette.line}` }}
    >
      {BriefingTabs.map((tab) => {
        const active = tab.id === selected;
        return (
          <button
            key={tab.id}
            id={tabElementId(tab.id)}
            type="button"
            role="tab"
            aria-selected={active}
            aria-controls={BriefingPanelId}
            tabIndex={active ? 0 : -1}
            onClick={() => onSelect(tab.id)}
            style={{
              display: 'inline-flex',
              alignItems: 'center',
              gap: 8,
              padding: '10px 2px',
              marginBottom: -1,
              borderBottom: `2px solid ${active ? tab.color : 'transparent'}`,
              borderRadius: 0,
              color: active ? tab.color : Palette.ink3,
              fontFamily: Palette.sans,
              fontSize: 13,
              fontWeight: 600,
            }}
          >
            {T.t(tab.labelKey)}
            <span
              data-count
              style={{
                fontFamily: Palette.mono,
                fontSize: 10,
                fontWeight: 600,
                padding: '1px 7px',
                borderRadius: 10,
                background: active ? tint(tab.color, '20') : Palette.bg3,
                color: active ? tab.color : Palette.ink3,
              }}
            >
              {counts[tab.id]}
            </span>
          </button>
        );
      })}
    </div>
  );
}
