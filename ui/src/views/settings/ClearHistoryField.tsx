import { useEffect, useRef, useState } from 'preact/hooks';
import { clearHistory } from '../../host/history';
import type { HostResult } from '../../model';
import { Palette } from '../../theme/palette';
import { SecondaryButton } from '../../widgets/SecondaryButton';
import { ServiceText } from '../../widgets/ServiceText';
import { SettingsField } from './SettingsField';

type Step = { kind: 'idle' } | { kind: 'confirming' } | { kind: 'clearing' } | { kind: 'done'; outcome: HostResult<null> };

const roseButton = { color: Palette.rose, border: `1px solid ${Palette.roseBd}` };

/**
 * Clears the conversations kept on this device, after a second, explicit
 * "Clear history"; Escape or "Keep history" steps back. Says how it went.
 */
export function ClearHistoryField({ clear = clearHistory }: { clear?: () => Promise<HostResult<null>> }) {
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
    <SettingsField label="Conversation history" hint="Kept only on this device">
      {step.kind === 'confirming' || step.kind === 'clearing' ? (
        <div
          ref={groupRef}
          role="group"
          aria-label="Clear history?"
          onKeyDown={(event) => {
            if (event.key === 'Escape' && step.kind === 'confirming') {
              event.stopPropagation();
              setStep({ kind: 'idle' });
            }
          }}
          style={{ display: 'flex', flexDirection: 'column', gap: 10 }}
        >
          <p style={{ fontSize: 12.5, color: Palette.ink1 }}>Every kept conversation and the kept briefing go from this device. This cannot be undone.</p>
          <div style={{ display: 'flex', gap: 8, flexWrap: 'wrap' }}>
            <SecondaryButton aria-disabled={step.kind === 'clearing'} onClick={() => step.kind === 'confirming' && void confirm()} style={roseButton}>
              Clear history
            </SecondaryButton>
            <SecondaryButton aria-disabled={step.kind === 'clearing'} onClick={() => step.kind === 'confirming' && setStep({ kind: 'idle' })}>
              Keep history
            </SecondaryButton>
          </div>
        </div>
      ) : (
        <div style={{ display: 'flex', alignItems: 'center', gap: 12, flexWrap: 'wrap' }}>
          <SecondaryButton onClick={() => setStep({ kind: 'confirming' })} style={roseButton}>
            Clear history…
          </SecondaryButton>
          {step.kind === 'done' && (
            <span role="status" data-clear-outcome style={{ fontFamily: Palette.mono, fontSize: 11.5, color: step.outcome.ok ? Palette.jade : Palette.rose, overflowWrap: 'anywhere' }}>
              {step.outcome.ok ? 'History cleared' : <>History not cleared: <ServiceText text={step.outcome.error} /></>}
            </span>
          )}
        </div>
      )}
    </SettingsField>
  );
}
