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
  if (report.kind === 'waiting') return 'Asking the service…';
  if (report.kind === 'silent') return 'No answer yet';
  if (report.kind === 'slow') return 'Slow to answer';
  return report.documents === 1 ? '1 document' : `${texts.count(report.documents)} documents`;
}

/** "2 of 3 sources read", or null when the service lists no connected source. */
export function sourcesText(report: ServiceReport): string | null {
  if (report.kind !== 'reported') return null;
  const { connected, read } = sourcesRead(report.sources);
  return connected === 0 ? null : `${read} of ${connected} source${connected === 1 ? '' : 's'} read`;
}

export interface ClosingLine {
  title: string;
  detail: string | null;
}

/** What the screen says once the walk-through is over. */
export function closingLine(report: ServiceReport): ClosingLine {
  if (memoryReady(report)) return { title: 'Your company memory is ready.', detail: null };
  if (report.kind === 'reported') {
    return { title: 'Your memory is still being built.', detail: 'The memory service has no documents yet and keeps building. Home will show its progress.' };
  }
  if (report.kind === 'slow') {
    return {
      title: 'Your memory service is slow to answer.',
      detail: `It gave no answer within ${BuildIngestTimeoutMs / 1000} s and is asked again every ${IngestPollMs / 1000} s. Home will show the memory's progress once it answers.`,
    };
  }
  return { title: "Your memory service isn't answering.", detail: "Home will show the memory's progress once it does." };
}

/** The service's total for the first question, or nothing when it gave none above 0. */
export function handedOnCount(report: ServiceReport): number | undefined {
  return report.kind === 'reported' && report.documents !== null && report.documents > 0 ? report.documents : undefined;
}
