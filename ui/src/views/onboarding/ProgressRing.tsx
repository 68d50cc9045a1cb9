import type { ComponentChildren } from 'preact';
import { Palette } from '../../theme/palette';

const Size = 168;
const Radius = 66;
export const RingCircumference = 2 * Math.PI * Radius;

/** How much of the arc is hidden at a percentage: all of it at 0, none at 100. */
export function ringDashOffset(percent: number): number {
  return RingCircumference * (1 - percent / 100);
}

interface ProgressRingProps {
  /** Null when nothing measures the progress: the ring then stays empty and says no value. */
  percent: number | null;
  label: string;
  /** What assistive technology reads for the value, since the centre text is drawn only. */
  valueText: string;
  children?: ComponentChildren;
}

// An arc from the top, clockwise, with the centre text laid over it.
export function ProgressRing({ percent, label, valueText, children }: ProgressRingProps) {
  return (
    <div
      role="progressbar"
      aria-label={label}
      aria-valuemin={0}
      aria-valuemax={100}
      aria-valuenow={percent ?? undefined}
      aria-valuetext={valueText}
      style={{ position: 'relative', width: Size, height: Size, flexShrink: 0 }}
    >
      <svg width={Size} height={Size} aria-hidden="true" focusable="false" style={{ display: 'block', transform: 'rotate(-90deg)' }}>
        <circle cx={84} cy={84} r={Radius} fill="none" stroke-width={7} style={{ stroke: Palette.bg3 }} />
        <circle
          data-ring-arc
          cx={84}
          cy={84}
          r={Radius}
          fill="none"
          stroke-width={7}
          stroke-linecap="round"
          stroke-dasharray={RingCircumference}
          stroke-dashoffset={ringDashOffset(percent ?? 0)}
          style={{ stroke: Palette.jade, transition: 'stroke-dashoffset .8s cubic-bezier(.4,0,.2,1)' }}
        />
      </svg>
      <div style={{ position: 'absolute', inset: 0, display: 'flex', flexDirection: 'column', alignItems: 'center', justifyContent: 'center', gap: 2 }}>
        {children}
      </div>
    </div>
  );
}
