import { Palette } from '../theme/palette';

interface ArrowIconProps {
  color?: string;
  dir?: 'right' | 'left';
}

export function ArrowIcon({ color = Palette.bg0, dir = 'right' }: ArrowIconProps) {
  return (
    <svg
      width={14}
      height={14}
      viewBox="0 0 16 16"
      fill="none"
      stroke={color}
      stroke-width={1.6}
      stroke-linecap="round"
      stroke-linejoin="round"
      aria-hidden="true"
      focusable="false"
      style={{ flexShrink: 0, transform: dir === 'left' ? 'rotate(180deg)' : undefined }}
    >
      <path d="M3 8h10M9 4l4 4-4 4" />
    </svg>
  );
}
