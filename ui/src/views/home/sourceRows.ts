// What the Sources panel shows for each source, and so what the Sources tile
// counts: one row for each catalogue source that is not "soon", in the phase
// the service reports for it. Connectors of other sources have no row and
// are not counted.
import type { IngestConnector } from '../../services/readers';
import { SourceCatalog, type CatalogSource } from '../../model';
import { Palette } from '../../theme/palette';
import type { TextKey } from '../../texts/texts';

export interface PhaseLook {
  color: string;
  /** Ours to translate, or the service's own word shown as it wrote it. */
  word: { key: TextKey } | { own: string };
  pulse: boolean;
  /** The service says the source is connected: it is counted. */
  connected: boolean;
  /** The service says it is not connected: the row is greyed. */
  off: boolean;
}

const Live: PhaseLook = { color: Palette.jade, word: { key: 'phase.live' }, pulse: false, connected: true, off: false };

const KnownPhases: Readonly<Record<string, PhaseLook>> = {
  live: Live,
  idle: Live,
  syncing: { color: Palette.sky, word: { key: 'phase.syncing' }, pulse: true, connected: true, off: false },
  error: { color: Palette.rose, word: { key: 'phase.error' }, pulse: false, connected: true, off: false },
  disconnected: { color: Palette.ink3, word: { own: '—' }, pulse: false, connected: false, off: true },
};

// A phase word shown as the service wrote it only when it is short and plain;
// anything else could be long, invisible or reorder the row around it.
const PlainWord = /^[A-Za-z][A-Za-z0-9 _-]{0,15}$/;

/**
 * How a phase is drawn. A phase this page does not know says nothing it can
 * vouch for: it is neutral, not counted, and names the service's own word.
 */
export function phaseLook(phase: string): PhaseLook {
  if (phase === '') return KnownPhases.disconnected;
  if (Object.hasOwn(KnownPhases, phase)) return KnownPhases[phase];
  return { color: Palette.ink2, word: PlainWord.test(phase) ? { own: phase } : { key: 'phase.unknown' }, pulse: false, connected: false, off: false };
}

export interface SourceRow {
  source: CatalogSource;
  look: PhaseLook;
}

/** The phase of the first entry for the source; none counts as disconnected. */
function phaseOf(connectors: IngestConnector[], sourceId: string): string {
  return connectors.find((connector) => connector.source_system === sourceId)?.phase || 'disconnected';
}

export function sourceRows(connectors: IngestConnector[]): SourceRow[] {
  return SourceCatalog.filter((source) => !source.soon).map((source) => ({ source, look: phaseLook(phaseOf(connectors, source.id)) }));
}

/** The rows the service reports connected. */
export function connectedCount(rows: SourceRow[]): number {
  return rows.filter((row) => row.look.connected).length;
}
