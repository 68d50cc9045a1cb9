import { Palette } from '../../theme/palette';
import { sourceLabel } from '../../model';
import { useTexts } from '../../texts/texts';
import { SourceIcon } from '../../widgets/SourceIcon';
import { StatusDot } from '../../widgets/StatusDot';
import { PanelTitle } from './PanelTitle';
import { panelStyle } from './panelStyle';
import type { SourceRow } from './sourceRows';

export function SourcesPanel({ rows }: { rows: SourceRow[] }) {
  const T = useTexts();
  return (
    <section aria-label={T.t('home.sources')} style={panelStyle}>
      <PanelTitle text={T.t('home.sources')} />
      <ul style={{ listStyle: 'none' }}>
        {rows.map(({ source, look }) => (
          <li key={source.id} data-source={source.id} style={{ display: 'flex', alignItems: 'center', gap: 10, padding: '7px 0' }}>
            <SourceIcon id={source.id} size={15} color={look.off ? Palette.ink3 : Palette[source.color]} />
            <span style={{ flex: 1, minWidth: 0, fontSize: 12.5, color: look.off ? Palette.ink3 : Palette.ink1 }}>{sourceLabel(source, T)}</span>
            <span style={{ display: 'inline-flex', alignItems: 'center', gap: 6, fontSize: 10.5, fontFamily: Palette.mono, color: look.color }}>
              <StatusDot color={look.color} pulse={look.pulse} />
              {'key' in look.word ? T.t(look.word.key) : look.word.own}
            </span>
          </li>
        ))}
      </ul>
    </section>
  );
}
