interface StatusDotProps {
  color: string;
  pulse?: boolean;
}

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
        animation: pulse ? 'pulse 1.5s ease infinite' : undefined,
      }}
    />
  );
}
