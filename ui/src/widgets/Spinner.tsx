import { Palette } from '../theme/palette';

interface SpinnerProps {
  color?: string;
  size?: number;
}

// Decorative: whatever waits says so in its own text or label.
export function Spinner({ color = Palette.jade, size = 14 }: SpinnerProps) {
  return (
    <span
      aria-hidden="true"
      style={{
        display: 'inline-block',
        width: size,
        height: size,
        flexShrink: 0,
        borderRadius: '50%',
        border: `2px solid ${color}`,
        borderTopColor: 'transparent',
        animation: 'spin .8s linear infinite',
      }}
    />
  );
}
