import type { IngestConnector } from '../../api';
import { SourceCatalog } from '../../model';
import { Palette } from '../../theme/palette';
import { SourceIcon } from '../../widgets/SourceIcon';
import { StatusDot } from '../../widgets/StatusDot';
import { PanelTitle } from './PanelTitle';
import { panelStyle } from './panelStyle';

interface PhaseLook {
  color: string;
  word: string;
  pulse: boolean;
}

export function phaseLook(phase: string): PhaseLook {
  if (phase === 'syncing') return { color: Palette.sky, word: 'Syncing', pulse: true };
  if (phase === 'error') return { color: Palette.rose, word: 'Error', pulse: false };
  if (phase === 'disconnected' || phase === '') return { color: Palette.ink3, word: '—', pulse: false };
  return { color: Palette.jade, word: 'Live', pulse: false };
}

/** The phase of the first entry for the source; none counts as disconnected. */
function phaseOf(connectors: IngestConnector[], sourceId: string): string {
  return connectors.find((connector) => connector.source_system === sourceId)?.phase || 'disconnected';
}

export function SourcesPanel({ connectors }: { connectors: IngestConnector[] }) {
  return (
    <section aria-label="Sources" style={panelStyle}>
      <PanelTitle text="Sources" />
      <ul style={{ listStyle: 'none' }}>
        {SourceCatalog.filter((source) => !source.soon).map((source) => {
          const phase = phaseOf(connectors, source.id);
          const look = phaseLook(phase);
          const off = phase === 'disconnected';
          return (
            <li key={source.id} data-source={source.id} style={{ display: 'flex', alignItems: 'center', gap: 10, padding: '7px 0' }}>
              <SourceIcon id={source.id} size={15} color={off ? Palette.ink3 : Palette[source.color]} />
              <span style={{ flex: 1, minWidth: 0, fontSize: 12.5, color: off ? Palette.ink3 : Palette.ink1 }}>{source.label}</span>
              <span style={{ display: 'inline-flex', alignItems: 'center', gap: 6, fontSize: 10.5, fontFamily: Palette.mono, color: look.color }}>
                <StatusDot color={look.color} pulse={look.pulse} />
                {look.word}
              </span>
            </li>
          );
        })}
      </ul>
    </section>
  );
}
