import { Palette } from '../../theme/palette';
import { Eyebrow } from '../../widgets/Eyebrow';
import type { BuildMemoryViewProps } from './props';
import { BuildStageRow } from './BuildStageRow';
import { BuildStages, buildPercent } from './BuildStages';
import { ProgressRing } from './ProgressRing';
import { ScrollRegion } from './ScrollRegion';
import { useBuildTimeline } from './useBuildTimeline';
import { useServiceTotal } from './useServiceTotal';

const documentCount = new Intl.NumberFormat();

/**
 * The build of the company memory, shown as five stages on fixed timers. The
 * only number under the ring is the service's own document count, once it
 * reports one, and that count (or nothing) is what the view hands on: a
 * count the service never gave would claim documents that may not exist.
 */
export function BuildMemoryView({ apiBase, connectors, onDone }: BuildMemoryViewProps) {
  const total = useServiceTotal(apiBase);
  const completed = useBuildTimeline(onDone, () => total ?? undefined);
  const ready = completed >= BuildStages.length;
  const percent = buildPercent(completed);
  const shownStage = BuildStages[Math.min(completed, BuildStages.length - 1)];
  const items = total === null ? 'Starting…' : `${documentCount.format(total)} items`;

  return (
    <ScrollRegion labelledBy="build-title">
      <div style={{ width: '100%', maxWidth: 480, display: 'flex', flexDirection: 'column', alignItems: 'center', gap: 26 }}>
        <header style={{ textAlign: 'center', animation: 'fadeUp .5s ease both' }}>
          <Eyebrow>Building Memory</Eyebrow>
          <h1
            id="build-title"
            aria-live="polite"
            style={{
              fontSize: 26,
              fontWeight: 800,
              color: Palette.ink0,
              fontFamily: Palette.disp,
              letterSpacing: '-0.03em',
              lineHeight: 1.2,
              marginBottom: 8,
              minHeight: 64,
              display: 'flex',
              alignItems: 'center',
              justifyContent: 'center',
            }}
          >
            {ready ? 'Your company memory is ready.' : shownStage.label}
          </h1>
          {!ready && <p style={{ fontSize: 13, color: Palette.ink2, fontFamily: Palette.mono }}>{shownStage.detail}</p>}
        </header>
        <div style={{ animation: 'fadeUp .5s ease .1s both' }}>
          <ProgressRing percent={percent} label="Memory build" valueText={`${percent}% · ${items}`}>
            <span style={{ fontSize: 30, fontWeight: 800, color: Palette.ink0, fontFamily: Palette.disp, letterSpacing: '-0.04em' }}>
              {percent}%
            </span>
            <span data-build-items style={{ fontSize: 11, color: Palette.ink2, fontFamily: Palette.mono }}>
              {items}
            </span>
          </ProgressRing>
        </div>
        <ol style={{ listStyle: 'none', width: '100%', display: 'flex', flexDirection: 'column', gap: 2, animation: 'fadeUp .5s ease .2s both' }}>
          {BuildStages.map((stage, index) => (
            <BuildStageRow key={stage.id} stage={stage} completed={index < completed} active={index === completed && !ready} />
          ))}
        </ol>
        {connectors.length > 0 && (
          <ul aria-label="Connected sources" style={{ listStyle: 'none', display: 'flex', flexWrap: 'wrap', justifyContent: 'center', gap: 8 }}>
            {connectors.map((name) => (
              <li
                key={name}
                style={{
                  fontSize: 11,
                  color: Palette.ink2,
                  fontFamily: Palette.mono,
                  padding: '5px 12px',
                  background: Palette.bg2,
                  border: `1px solid ${Palette.line}`,
                  borderRadius: 20,
                }}
              >
                {name}
              </li>
            ))}
          </ul>
        )}
        <p style={{ fontSize: 11, color: Palette.ink3, textAlign: 'center' }}>
          Quorix reads and remembers — it never edits, moves, or shares your files.
        </p>
      </div>
    </ScrollRegion>
  );
}
