import { useEffect, useRef, useState } from 'preact/hooks';
import type { ConnectionStep } from '../../host/door';
import type { ConfigObject } from '../../model';
import { Palette } from '../../theme/palette';
import { copyText } from '../../widgets/copyText';
import { SecondaryButton } from '../../widgets/SecondaryButton';
import { VisuallyHidden } from '../../widgets/VisuallyHidden';
import { checkSummary, connectionReportText, stepMark } from './connectionReport';
import type { ConnectionCheck } from './useConnectionCheck';
import { useTexts, type TextKey } from '../../texts/texts';

/** How long "Copied" stays; a failure stays until the next copy. */
export const ReportCopiedShownMs = 2_000;

const stepTone = (ok: boolean | null): { ink: string; label: TextKey } => {
  if (ok === null) return { ink: Palette.ink3, label: 'settings.check.notReached' };
  return ok ? { ink: Palette.jade, label: 'settings.check.passed' } : { ink: Palette.rose, label: 'settings.check.failed' };
};

function StepRow({ step }: { step: ConnectionStep }) {
  const T = useTexts();
  const tone = stepTone(step.ok);
  return (
    <li data-step-ok={String(step.ok)} style={{ display: 'grid', gridTemplateColumns: '16px 92px minmax(0, 1fr)', gap: 8, alignItems: 'baseline', padding: '5px 0' }}>
      <span aria-hidden="true" style={{ color: tone.ink, fontFamily: Palette.mono, fontSize: 13, fontWeight: 600, textAlign: 'center' }}>
        {stepMark(step.ok)}
      </span>
      <span style={{ fontSize: 12, fontWeight: 600, color: step.ok === null ? Palette.ink2 : Palette.ink1 }}>
        {step.name}
        <VisuallyHidden>{T.t('settings.check.stepState', { state: T.t(tone.label) })}</VisuallyHidden>
      </span>
      <span style={{ fontFamily: Palette.mono, fontSize: 11, lineHeight: 1.5, color: step.ok === false ? Palette.rose : step.ok ? Palette.ink1 : Palette.ink2, overflowWrap: 'anywhere' }}>
        {step.detail}
      </span>
    </li>
  );
}

type CopyState = 'idle' | 'copied' | 'failed';

const CopyWords: Record<CopyState, TextKey | null> = {
  idle: null,
  copied: 'settings.check.copied',
  failed: 'settings.check.copyFailed',
};

/**
 * The connection check's steps under the address, and "Copy report". The
 * live region is always there, so the end of a check is announced.
 */
export function ConnectionCheckPanel({ check, config }: { check: ConnectionCheck; config: ConfigObject }) {
  const T = useTexts();
  const { checking, run, failure } = check;
  const [copyState, setCopyState] = useState<CopyState>('idle');
  const timerRef = useRef<ReturnType<typeof setTimeout>>();
  useEffect(() => () => clearTimeout(timerRef.current), []);
  useEffect(() => setCopyState('idle'), [run]);

  const copyReport = () => {
    if (!run) return;
    clearTimeout(timerRef.current);
    setCopyState('idle');
    void copyText(connectionReportText({ steps: run.steps, saved: run.saved, checkedAt: run.checkedAt, config })).then((copied) => {
      setCopyState(copied ? 'copied' : 'failed');
      if (copied) timerRef.current = setTimeout(() => setCopyState('idle'), ReportCopiedShownMs);
    });
  };

  let announcement = '';
  if (checking) announcement = T.t('settings.check.checking');
  else if (failure !== null) announcement = T.t('settings.check.couldNotRun', { reason: failure });
  else if (run) announcement = T.t('settings.check.finished', { summary: checkSummary(run.steps, T) });

  return (
    <div>
      <div role="status">
        <VisuallyHidden>{announcement}</VisuallyHidden>
      </div>
      {failure !== null && !checking && (
        <p style={{ fontFamily: Palette.mono, fontSize: 11.5, color: Palette.rose, overflowWrap: 'anywhere' }}>The connection check could not run: {failure}</p>
      )}
      {run && !checking && (
        <div
          style={{
            display: 'flex',
            flexDirection: 'column',
            gap: 8,
            padding: '10px 14px',
            borderRadius: 10,
            background: Palette.bg2,
            border: `1px solid ${Palette.line}`,
          }}
        >
          <ol aria-label={T.t('settings.check.name')} style={{ listStyle: 'none', margin: 0, padding: 0 }}>
            {run.steps.map((step) => (
              <StepRow key={step.name} step={step} />
            ))}
          </ol>
          <div style={{ display: 'flex', alignItems: 'center', gap: 10, flexWrap: 'wrap' }}>
            <SecondaryButton onClick={copyReport} style={{ padding: '6px 12px', fontSize: 12 }}>
              {T.t('settings.check.copy')}
            </SecondaryButton>
            <span role="status" style={{ fontSize: 11.5, color: copyState === 'failed' ? Palette.rose : Palette.jade }}>
              {CopyWords[copyState] === null ? '' : T.t(CopyWords[copyState])}
            </span>
          </div>
        </div>
      )}
    </div>
  );
}
