import { fractionToPercent } from '../../format/percent';
import type { BriefingArtifact } from '../../services/readers';

/**
 * The figures of the meta line, each only when the briefing has it: an
 * accepted artifact that lacks one shows nothing in its place.
 */
export function briefingFigures(artifact: BriefingArtifact): string[] {
  const figures: string[] = [];
  // Shown as it comes: no digit grouping.
  if (artifact.source_count !== null) figures.push(`${artifact.source_count} sources`);
  if (artifact.confidence !== null) figures.push(`Confidence ${fractionToPercent(artifact.confidence)}%`);
  if (artifact.freshness_score !== null) figures.push(`Freshness ${fractionToPercent(artifact.freshness_score)}%`);
  return figures;
}

/** The footer line; without a source count it names no number. */
export function briefingFooter(artifact: BriefingArtifact): string {
  const sources = artifact.source_count === null ? 'your' : String(artifact.source_count);
  return `Compiled from ${sources} indexed sources · refreshed nightly`;
}

/** Today as the user's locale writes it: long weekday, long month, day, no year. */
export function briefingDate(now: Date, locale?: string): string {
  return new Intl.DateTimeFormat(locale, { weekday: 'long', month: 'long', day: 'numeric' }).format(now);
}
