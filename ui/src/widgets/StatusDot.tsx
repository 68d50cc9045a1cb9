import { useLayoutEffect, useRef } from 'preact/hooks';
import { joinPulse } from './pulseBeat';

interface StatusDotProps {
  color: string;
  pulse?: boolean;
}

// The pulse runs for as long as the service is online, so it is the one
// animation an idle window shows; see pulseBeat for why a timer drives it.
export function StatusDot({ color, pulse = false }: StatusDotProps) {
  const dot = useRef<HTMLSpanElement>(null);
  useLayoutEffect(() => (pulse && dot.current ? joinPulse(dot.current) : undefined), [pulse]);
  return (
    <span
      ref={dot}
      aria-hidden="true"
      style={{
        display: 'inline-block',
        width: 7,
        height: 7,
        borderRadius: '50%',
        background: color,
        flexShrink: 0,
      }}
    />
  );
}
