import { Palette } from '../../theme/palette';

interface AuthStepRowProps {
  text: string;
  done?: boolean;
  active?: boolean;
}

const Looks = {
  done: { circle: Palette.jade, border: Palette.jade, glyph: '✓', glyphColor: Palette.bg0, text: Palette.jade },
  active: { circle: Palette.goldDim, border: Palette.goldBd, glyph: '⋯', glyphColor: Palette.gold, text: Palette.ink0 },
  plain: { circle: Palette.bg3, border: Palette.line, glyph: '·', glyphColor: Palette.ink3, text: Palette.ink3 },
};

// One step of the sign-in, as a list item; its state is drawn, and told to
// assistive technology through aria-current on the active step.
export function AuthStepRow({ text, done = false, active = false }: AuthStepRowProps) {
  const look = done ? Looks.done : active ? Looks.active : Looks.plain;
  return (
    <li aria-current={active ? 'step' : undefined} style={{ display: 'flex', alignItems: 'center', gap: 10, padding: '5px 0' }}>
      <span
        aria-hidden="true"
        style={{
          width: 17,
          height: 17,
          flexShrink: 0,
          borderRadius: '50%',
          background: look.circle,
          border: `1px solid ${look.border}`,
          color: look.glyphColor,
          fontSize: 9,
          fontFamily: Palette.mono,
          display: 'flex',
          alignItems: 'center',
          justifyContent: 'center',
        }}
      >
        {look.glyph}
      </span>
      <span style={{ fontSize: 12.5, color: look.text }}>{text}</span>
    </li>
  );
}
