import { Palette } from '../theme/palette';
import { StrokeIcon } from './StrokeIcon';

interface ArrowIconProps {
  color?: string;
  dir?: 'right' | 'left';
}

export function ArrowIcon({ color = Palette.bg0, dir = 'right' }: ArrowIconProps) {
  return (
    <StrokeIcon
      size={14}
      box={16}
      color={color}
      strokeWidth={1.6}
      style={{ transform: dir === 'left' ? 'rotate(180deg)' : undefined }}
    >
      <path d="M3 8h10M9 4l4 4-4 4" />
    </StrokeIcon>
  );
}
