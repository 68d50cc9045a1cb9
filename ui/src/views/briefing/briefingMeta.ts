import { fractionToPercent } from '../../format/percent';
import type { BriefingArtifact } from '../../services/readers';
import type { Texts } from '../../texts/texts';

/**
 * The figures of the meta line, each only when the briefing has it: an
 * accepted artifact that lacks one shows nothing in its place.
 */
export function briefingFigures(artifact: BriefingArtifact, T: Texts): string[] {
  const figures: string[] = [];
  // Shown as it comes: no digit grouping.
  if (artifact.source_count !== null) figures.push(T.plural('briefing.sourceCount', artifact.source_count, { count: String(artifact.source_count) }));
  if (artifact.confidence !== null) figures.push(T.t('briefing.confidence', { percent: T.percent(fractionToPercent(artifact.confidence)) }));
  if (artifact.freshness_score !== null) figures.push(T.t('briefing.freshness', { percent: T.percent(fractionToPercent(artifact.freshness_score)) }));
  return figures;
}

/** The footer line; without a source count it names no number. */
export function briefingFooter(artifact: BriefingArtifact, T: Texts): string {
  if (artifact.source_count === null) return T.t('briefing.footerUncounted');
  return T.plural('briefing.footer', artifact.source_count, { count: String(artifact.source_count) });
}

/** Today as the formatting locale writes it: long weekday, long month, day, no year. */
export function briefingDate(now: Date, T: Texts): string {
  return T.date(now, { weekday: 'long', month: 'long', day: 'numeric' });
}
