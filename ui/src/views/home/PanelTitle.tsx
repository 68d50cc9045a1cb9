import { Palette } from '../../theme/palette';

export function PanelTitle({ text }: { text: string }) {
  return (
    <h2
      style={{
        fontSize: 9,
        fontWeight: 700,
        fontFamily: Palette.mono,
        color: Palette.ink3,
        textTransform: 'uppercase',
        letterSpacing: '0.16em',
        marginBottom: 12,
      }}
    >
      {text}
    </h2>
  );
}
