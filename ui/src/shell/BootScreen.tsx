import { Palette } from '../theme/palette';
import { LogoMark } from '../widgets/LogoMark';

// Shown until the configuration has been loaded and the first view chosen.
export function BootScreen() {
  return (
    <div
      style={{
        height: '100%',
        background: Palette.bg0,
        display: 'flex',
        flexDirection: 'column',
        alignItems: 'center',
        justifyContent: 'center',
        gap: 12,
      }}
    >
      <LogoMark size={30} />
      <div
        style={{
          fontSize: 11,
          fontWeight: 700,
          letterSpacing: '0.24em',
          color: Palette.jade,
          fontFamily: Palette.mono,
        }}
      >
        QUORIX
      </div>
    </div>
  );
}
