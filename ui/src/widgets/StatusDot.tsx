interface StatusDotProps {
  color: string;
  pulse?: boolean;
}

// The pulse runs for as long as the service is online, so it is the one
// animation an idle window shows. Eight steps a half-beat (about eleven
// frames a second) look the same on a 7-pixel dot as sixty, at a sixth of
// the repaints.
const Pulse = 'pulse 1.5s steps(8) infinite';

export function StatusDot({ color, pulse = false }: StatusDotProps) {
  return (
    <span
      aria-hidden="true"
      style={{
        display: 'inline-block',
        width: 7,
        height: 7,
        borderRadius: '50%',
        background: color,
        flexShrink: 0,
        animation: pulse ? Pulse : undefined,
      }}
    />
  );
}
