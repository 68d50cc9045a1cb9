import { Palette } from '../../theme/palette';
import { StrokeIcon } from '../../widgets/StrokeIcon';

export function LockGlyph() {
  return (
    <StrokeIcon size={10} color={Palette.sky} strokeWidth={2} style={{ display: 'block', flexShrink: 0 }}>
      <rect x={5} y={11} width={14} height={10} rx={2} />
      <path d="M8 11V7a4 4 0 0 1 8 0v4" />
    </StrokeIcon>
  );
}
