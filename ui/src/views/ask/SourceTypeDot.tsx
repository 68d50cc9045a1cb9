import { Palette } from '../../theme/palette';

const DotColours: Record<string, string> = {
  doc: Palette.sky,
  email: Palette.rose,
  slack: Palette.gold,
  meeting: Palette.jade,
};

interface SourceTypeDotProps {
  type: string;
}

// Decorative: the source's title says what it is.
export function SourceTypeDot({ type }: SourceTypeDotProps) {
  const color = Object.hasOwn(DotColours, type) ? DotColours[type] : Palette.ink2;
  return (
    <span
      aria-hidden="true"
      data-source-type={type}
      style={{ display: 'inline-block', width: 6, height: 6, borderRadius: '50%', background: color, flexShrink: 0 }}
    />
  );
}
