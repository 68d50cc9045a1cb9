import { Palette } from '../../theme/palette';
import { SourceCatalog, sourceLabel } from '../../model';
import { useTexts, type Texts } from '../../texts/texts';
import { Eyebrow } from '../../widgets/Eyebrow';
import type { BuildMemoryViewProps } from './props';
import { closingLine, documentsText, handedOnCount, readPercent, sourcesText } from './buildReport';
import { BuildStageRow } from './BuildStageRow';
import { BuildStages } from './BuildStages';
import { ProgressRing } from './ProgressRing';
import { ScrollRegion } from './ScrollRegion';
import { useBuildTimeline } from './useBuildTimeline';
import { useServiceReport } from './useServiceReport';

/**
 * The build of the company memory: a walk-through of what the memory service
 * does, on its own clock, beside what the service itself reports. The ring
 * fills only with the share of sources the service has read, the figure
 * under it is the service's document total, and the closing line says the
 * memory is ready only on the service's word. The total (or nothing) is what
 * the view hands on: a count the service never gave would claim documents
 * that may not exist.
 */
// The shell names each source by its id in words ("google drive"); another
// language shows the source's own name.
function sourceName(name: string, T: Texts): string {
  const source = SourceCatalog.find((each) => each.id === name.replaceAll(' ', '_'));
  return T.language === 'en' || source === undefined ? name : sourceLabel(source, T);
}

export function BuildMemoryView({ apiBase, connectors, onDone }: BuildMemoryViewProps) {
  const T = useTexts();
  const report = useServiceReport(apiBase);
  const passed = useBuildTimeline(onDone, () => handedOnCount(report));
  const over = passed >= BuildStages.length;
  const closing = closingLine(report, T);
  const percent = readPercent(report);
  const documents = documentsText(report, T);
  const sources = sourcesText(report, T);

  return (
    <ScrollRegion labelledBy="build-title">
      <div style={{ width: '100%', maxWidth: 480, display: 'flex', flexDirection: 'column', alignItems: 'center', gap: 26 }}>
        <header style={{ textAlign: 'center', animation: 'fadeUp .5s ease both' }}>
          <Eyebrow>{T.t('build.eyebrow')}</Eyebrow>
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
            {over ? closing.title : T.t('build.title')}
          </h1>
          {over && closing.detail !== null && <p style={{ fontSize: 13, color: Palette.ink2, lineHeight: 1.6 }}>{closing.detail}</p>}
        </header>
        <div style={{ display: 'flex', flexDirection: 'column', alignItems: 'center', gap: 10, animation: 'fadeUp .5s ease .1s both' }}>
          <ProgressRing percent={percent} label={T.t('build.ringName')} valueText={sources === null ? documents : `${sources} · ${documents}`}>
            <span style={{ fontSize: 30, fontWeight: 800, color: Palette.ink0, fontFamily: Palette.disp, letterSpacing: '-0.04em' }}>
              {T.percent(percent)}
            </span>
            {/* Inside the ring: a count of many digits wraps rather than spilling over the arc. */}
            <span data-build-items style={{ fontSize: 11, color: Palette.ink2, fontFamily: Palette.mono, maxWidth: 120, textAlign: 'center', overflowWrap: 'anywhere' }}>
              {documents}
            </span>
          </ProgressRing>
          {sources !== null && (
            <p data-build-sources style={{ fontSize: 11.5, color: Palette.ink2, fontFamily: Palette.mono }}>
              {sources}
            </p>
          )}
        </div>
        <ol style={{ listStyle: 'none', width: '100%', display: 'flex', flexDirection: 'column', gap: 2, animation: 'fadeUp .5s ease .2s both' }}>
          {BuildStages.map((stage, index) => (
            <BuildStageRow key={stage.id} stage={stage} shown={index === passed} />
          ))}
        </ol>
        {connectors.length > 0 && (
          <ul aria-label={T.t('build.connected')} style={{ listStyle: 'none', display: 'flex', flexWrap: 'wrap', justifyContent: 'center', gap: 8 }}>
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
                {sourceName(name, T)}
              </li>
            ))}
          </ul>
        )}
        <p style={{ fontSize: 11, color: Palette.ink3, textAlign: 'center' }}>
          {T.t('build.readOnly')}
        </p>
      </div>
    </ScrollRegion>
  );
}
