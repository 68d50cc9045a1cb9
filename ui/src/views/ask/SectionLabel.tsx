import { Palette } from '../../theme/palette';

interface SectionLabelProps {
  text: string;
  color: string;
}

export function SectionLabel({ text, color }: SectionLabelProps) {
  return (
    <div style={{ fontSize: 9, fontWeight: 700, fontFamily: Palette.mono, textTransform: 'uppercase', letterSpacing: '0.16em', color, marginBottom: 8 }}>
      {text}
    </div>
  );
}
