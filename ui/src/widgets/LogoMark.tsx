import { Palette } from '../theme/palette';
import { StrokeIcon } from './StrokeIcon';

// The monogram's one open stroke: a "Q" whose bowl stops short at the lower
// right and whose tail runs out from inside it. Shared with the sidebar's Ask glyph.
export const MONOGRAM_PATH = 'M16.2 18.4A7.6 7.6 0 1 1 19.6 12M13.4 13.6 19.8 20';

interface LogoMarkProps {
  size?: number;
  color?: string;
}

export function LogoMark({ size = 20, color = Palette.jade }: LogoMarkProps) {
  return (
    <StrokeIcon size={size} color={color} strokeWidth={2.2} style={{ display: 'block' }}>
      <path d={MONOGRAM_PATH} />
    </StrokeIcon>
  );
}
