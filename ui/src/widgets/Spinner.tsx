import { Palette } from '../theme/palette';
import { workMotionProps } from '../theme/stillness';

interface SpinnerProps {
  color?: string;
  size?: number;
}

// Decorative: whatever waits says so in its own text or label. It shows work
// under way, so it keeps turning behind another window (see stillness);
// under reduced motion the global style swaps the ring for a still ellipsis.
export function Spinner({ color = Palette.jade, size = 14 }: SpinnerProps) {
  return (
    <>
      <span
        aria-hidden="true"
        data-spinner="turning"
        {...workMotionProps}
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
      {/* No display here: the global style decides which of the two shows. */}
      <span
        aria-hidden="true"
        data-spinner="still"
        style={{
          width: size,
          height: size,
          flexShrink: 0,
          color,
          fontSize: size,
          fontWeight: 700,
          lineHeight: `${size}px`,
          textAlign: 'center',
          // The dots sit on the baseline; this brings them to the ring's middle.
          position: 'relative',
          top: -0.3 * size,
        }}
      >
        …
      </span>
    </>
  );
}
