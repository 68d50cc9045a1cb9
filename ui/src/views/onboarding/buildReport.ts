// What the build screen may claim, read from the service's own word: its
// document total and the phases of the sources it lists. The walk-through
// beside it runs on a clock and claims nothing.
import type { IngestConnector } from '../../services/readers';
import { fractionToPercent } from '../../format/percent';
import type { Texts } from '../../texts/texts';

/**
 * How often the build screen asks the service, and how long each ask may
 * take: less than the period, so one ask has ended before the next.
 */
export const IngestPollMs = 5_000;
export const BuildIngestTimeoutMs = 4_000;

export type ServiceReport =
  /** Nothing has come back yet. */
  | { kind: 'waiting' }
  /** Asked, and never answered with a status. */
  | { kind: 'silent' }
  /** Asked, and the last ask ran out of time: the service may be up but slow. */
  | { kind: 'slow' }
  /** `documents` is null when the service sent something that is no count. */
  | { kind: 'reported'; documents: number | null; sources: IngestConnector[] };

// The phases in which a source has been read and is kept up to date; any
// other (syncing, error, one this page does not know) is not counted as read.
const ReadPhases = new Set(['live', 'idle']);

export interface SourcesRead {
  /** Sources the service lists as connected. */
  connected: number;
  /** Of those, the ones it has read. */
  read: number;
}

export function sourcesRead(sources: IngestConnector[]): SourcesRead {
  const connected = sources.filter((source) => source.phase !== '' && source.phase !== 'disconnected');
  return { connected: connected.length, read: connected.filter((source) => ReadPhases.has(source.phase)).length };
}

/** The share of connected sources read, or null when the service lists none: then nothing measures progress. */
export function readPercent(report: ServiceReport): number | null {
  if (report.kind !== 'reported') return null;
  const { connected, read } = sourcesRead(report.sources);
  return connected === 0 ? null : fractionToPercent(read / connected);
}

/** Ready only on the service's word: documents in the memory, or a source it has read. */
export function memoryReady(report: ServiceReport): boolean {
  return report.kind === 'reported' && ((report.documents ?? 0) > 0 || sourcesRead(report.sources).read > 0);
}

/** The line under the ring's figure. */
export function documentsText(report: ServiceReport, texts: Texts): string {
  if (report.kind === 'waiting') return texts.t('build.waiting');
  if (report.kind === 'silent') return texts.t('build.silent');
  if (report.kind === 'slow') return texts.t('build.slow');
  return texts.plural('count.documents', report.documents);
}

/** "2 of 3 sources read", or null when the service lists no connected source. */
export function sourcesText(report: ServiceReport, texts: Texts): string | null {
  if (report.kind !== 'reported') return null;
  const { connected, read } = sourcesRead(report.sources);
  return connected === 0 ? null : texts.plural('build.sourcesRead', connected, { read });
}

export interface ClosingLine {
  title: string;
  detail: string | null;
}

/** What the screen says once the walk-through is over. */
export function closingLine(report: ServiceReport, texts: Texts): ClosingLine {
  if (memoryReady(report)) return { title: texts.t('build.ready'), detail: null };
  if (report.kind === 'reported') return { title: texts.t('build.stillBuilding'), detail: texts.t('build.stillBuildingDetail') };
  if (report.kind === 'slow') {
    return { title: texts.t('build.slowTitle'), detail: texts.t('build.slowDetail', { timeout: BuildIngestTimeoutMs / 1000, every: IngestPollMs / 1000 }) };
  }
  return { title: texts.t('build.silentTitle'), detail: texts.t('build.silentDetail') };
}

/** The service's total for the first question, or nothing when it gave none above 0. */
export function handedOnCount(report: ServiceReport): number | undefined {
  return report.kind === 'reported' && report.documents !== null && report.documents > 0 ? report.documents : undefined;
}
