import { useState } from 'preact/hooks';
import { Palette } from '../../theme/palette';
import { Eyebrow } from '../../widgets/Eyebrow';
import { PrimaryButton } from '../../widgets/PrimaryButton';
import { ServiceText } from '../../widgets/ServiceText';
import type { BriefingViewProps } from './props';
import { briefingDate, briefingFigures, briefingFooter } from './briefingMeta';
import { keptBriefingNote } from './keptBriefingNote';
import { BriefingSection } from './BriefingSection';
import { BriefingPanelId, BriefingTabList, tabElementId } from './BriefingTabList';
import { BriefingTabs, type BriefingTabId } from './briefingTabs';
import { sampleBriefing } from './sampleBriefing';
import { useLatestBriefing } from './useLatestBriefing';
import { useTexts } from '../../texts/texts';

export function BriefingView({ apiBase, tenantId, workspaceName, onAsk }: BriefingViewProps) {
  const T = useTexts();
  const [selected, setSelected] = useState<BriefingTabId>('happened');
  const loaded = useLatestBriefing(apiBase, tenantId);
  const briefing = loaded?.artifact ?? sampleBriefing(T);
  const { sections } = briefing;
  const tab = BriefingTabs.find((candidate) => candidate.id === selected) ?? BriefingTabs[0];
  const counts = Object.fromEntries(BriefingTabs.map((each) => [each.id, sections[each.section].length])) as Record<BriefingTabId, number>;
  const figures = briefingFigures(briefing, T).join(' · ');
  const separator = workspaceName && figures ? ' · ' : '';

  return (
    <section aria-label={T.t('nav.briefing')} style={{ minHeight: '100%', padding: '36px 32px 48px' }}>
      <div style={{ maxWidth: 720, margin: '0 auto', display: 'flex', flexDirection: 'column', gap: 22 }}>
        <header
          style={{ display: 'flex', flexWrap: 'wrap', alignItems: 'flex-end', justifyContent: 'space-between', gap: 16, animation: 'fadeUp .45s ease both' }}
        >
          <div style={{ minWidth: 0 }}>
            <Eyebrow>{T.t('home.briefingTitle')}</Eyebrow>
            <h1 style={{ fontFamily: Palette.disp, fontWeight: 800, fontSize: 27, color: Palette.ink0, letterSpacing: '-0.03em', lineHeight: 1.2, marginBottom: 6 }}>
              {briefingDate(new Date(), T)}
            </h1>
            <p data-meta style={{ fontFamily: Palette.mono, fontSize: 11, color: Palette.ink2, overflowWrap: 'anywhere' }}>
              {workspaceName && <ServiceText text={workspaceName} />}
              {separator}
              {figures}
              {loaded === null && <span style={{ color: Palette.gold }}>{workspaceName || figures ? ' · ' : ''}{T.t('briefing.sample')}</span>}
            </p>
            {loaded !== null && loaded.keptFrom !== null && (
              <p data-kept-note role="status" style={{ fontFamily: Palette.mono, fontSize: 11, color: Palette.gold, marginTop: 4, overflowWrap: 'anywhere' }}>
                {keptBriefingNote(loaded.keptFrom, T)}
              </p>
            )}
          </div>
          <PrimaryButton onClick={() => void onAsk()}>{T.t('briefing.askAbout')}</PrimaryButton>
        </header>

        <div style={{ animation: 'fadeUp .45s .08s ease both' }}>
          <BriefingTabList selected={selected} counts={counts} onSelect={setSelected} />
        </div>

        <div id={BriefingPanelId} role="tabpanel" aria-labelledby={tabElementId(selected)}>
          <BriefingSection key={selected} tab={tab} entries={sections[tab.section]} />
        </div>

        <footer style={{ borderTop: `1px solid ${Palette.line}`, paddingTop: 14, fontFamily: Palette.mono, fontSize: 10.5, color: Palette.ink3 }}>
          {briefingFooter(briefing, T)}
        </footer>
      </div>
    </section>
  );
}
