import { useEffect, useRef, useState } from 'preact/hooks';
import { clearHistory } from '../../host/history';
import type { HostResult } from '../../model';
import { Palette } from '../../theme/palette';
import { SecondaryButton } from '../../widgets/SecondaryButton';
import { ServiceText } from '../../widgets/ServiceText';
import { SettingsField } from './SettingsField';
import { useTexts } from '../../texts/texts';

type Step = { kind: 'idle' } | { kind: 'confirming' } | { kind: 'clearing' } | { kind: 'done'; outcome: HostResult<null> };

const roseButton = { color: Palette.rose, border: `1px solid ${Palette.roseBd}` };

/**
 * Clears the conversations kept on this device, after a second, explicit
 * "Clear history"; Escape or "Keep history" steps back. Says how it went.
 */
export function ClearHistoryField({ clear = clearHistory }: { clear?: () => Promise<HostResult<null>> }) {
  const T = useTexts();
  const [step, setStep] = useState<Step>({ kind: 'idle' });
  const groupRef = useRef<HTMLDivElement>(null);
  const mounted = useRef(true);
  useEffect(
    () => () => {
      mounted.current = false;
    },
    [],
  );
  useEffect(() => {
    if (step.kind === 'confirming') groupRef.current?.querySelector('button')?.focus();
  }, [step.kind]);

  const confirm = async () => {
    setStep({ kind: 'clearing' });
    const outcome = await clear();
    if (mounted.current) setStep({ kind: 'done', outcome });
  };

  return (
    <SettingsField label={T.t('settings.history.label')} hint={T.t('settings.history.hint')}>
      {step.kind === 'confirming' || step.kind === 'clearing' ? (
        <div
          ref={groupRef}
          role="group"
          aria-label={T.t('settings.history.confirmName')}
          onKeyDown={(event) => {
            if (event.key === 'Escape' && step.kind === 'confirming') {
              event.stopPropagation();
              setStep({ kind: 'idle' });
            }
          }}
          style={{ display: 'flex', flexDirection: 'column', gap: 10 }}
        >
          <p style={{ fontSize: 12.5, color: Palette.ink1 }}>{T.t('settings.history.confirm')}</p>
          <div style={{ display: 'flex', gap: 8, flexWrap: 'wrap' }}>
            <SecondaryButton aria-disabled={step.kind === 'clearing'} onClick={() => step.kind === 'confirming' && void confirm()} style={roseButton}>
              {T.t('settings.history.clear')}
            </SecondaryButton>
            <SecondaryButton aria-disabled={step.kind === 'clearing'} onClick={() => step.kind === 'confirming' && setStep({ kind: 'idle' })}>
              {T.t('settings.history.keep')}
            </SecondaryButton>
          </div>
        </div>
      ) : (
        <div style={{ display: 'flex', alignItems: 'center', gap: 12, flexWrap: 'wrap' }}>
          <SecondaryButton onClick={() => setStep({ kind: 'confirming' })} style={roseButton}>
            {T.t('settings.history.clearStart')}
          </SecondaryButton>
          {step.kind === 'done' && (
            <span role="status" data-clear-outcome style={{ fontFamily: Palette.mono, fontSize: 11.5, color: step.outcome.ok ? Palette.jade : Palette.rose, overflowWrap: 'anywhere' }}>
              {step.outcome.ok ? T.t('settings.history.cleared') : T.rich('settings.history.notCleared', { reason: <ServiceText text={step.outcome.error} /> })}
            </span>
          )}
        </div>
      )}
    </SettingsField>
  );
}
