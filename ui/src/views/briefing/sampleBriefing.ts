import type { BriefingArtifact } from '../../services/readers';
import { EnglishTexts, type Texts } from '../../texts/texts';

/** Shown until the service supplies a briefing, and whenever it cannot; marked as sample data. It is the page's own, so in the shown language. */
export const sampleBriefing = (T: Texts): BriefingArtifact => ({
  title: T.t('home.briefingTitle'),
  confidence: 0.91,
  freshness_score: 0.97,
  source_count: 247,
  sections: {
    what_happened: [
      T.t('sample.happened1'),
      T.t('sample.happened2'),
      T.t('sample.happened3'),
      T.t('sample.happened4'),
    ],
    needs_attention: [
      { text: T.t('sample.attention1'), urgency: 'high', source: T.t('sample.source.plan') },
      { text: T.t('sample.attention2'), urgency: 'high', source: T.t('sample.source.receivable') },
      { text: T.t('sample.attention3'), urgency: 'medium', source: 'Gmail · Velna' },
      { text: T.t('sample.attention4'), urgency: 'medium', source: T.t('sample.source.hr') },
    ],
    risks: [
      T.t('sample.risk1'),
      T.t('sample.risk2'),
    ],
    decisions_pending: [
      T.t('sample.decision1'),
      T.t('sample.decision2'),
      T.t('sample.decision3'),
    ],
  },
});

export const SampleBriefing = sampleBriefing(EnglishTexts);
