import type { CaptionButton, WindowAction } from '../host/door';
import { useTexts, type Texts } from '../texts/texts';
import { StrokeIcon } from '../widgets/StrokeIcon';

/** The caption buttons of one side of the title bar; each may appear once, in the desktop's order. */
interface CaptionButtonsProps {
  buttons: readonly CaptionButton[];
  /** The window's real state, as the host last told it. */
  maximized: boolean;
  onAction: (action: WindowAction) => void;
}

const Actions: Record<CaptionButton, WindowAction> = { minimize: 'minimize', maximize: 'toggle_maximize', close: 'close' };

export function captionButtonName(button: CaptionButton, maximized: boolean, T: Texts): string {
  if (button === 'maximize') return T.t(maximized ? 'window.restore' : 'window.maximize');
  return T.t(button === 'minimize' ? 'window.minimize' : 'window.close');
}

// Drawn on a 16-unit box at 16 px, on whole and half units, so the strokes
// land on the pixel grid at 1× and 2×.
function Glyph({ button, maximized }: { button: CaptionButton; maximized: boolean }) {
  const drawing = (() => {
    if (button === 'minimize') return <path d="M4 8.5h8" />;
    if (button === 'close') return <path d="M4.5 4.5l7 7M11.5 4.5l-7 7" />;
    if (!maximized) return <rect x={4.5} y={4.5} width={7} height={7} rx={1} />;
    // Restore: the window in front, the one it returns to behind it.
    return (
      <>
        <rect x={3.5} y={5.5} width={7} height={7} rx={1} />
        <path d="M5.5 3.5h6a1 1 0 0 1 1 1v6" />
      </>
    );
  })();
  return (
    <StrokeIcon size={16} box={16} color="currentColor" strokeWidth={1.2}>
      {drawing}
    </StrokeIcon>
  );
}

// The frame's own buttons: their hover, press and focus are GlobalStyle's
// [data-caption-button] rules, since a colour set inline would win over them.
// The bar's drag script ignores presses on anything but the bar itself, so a
// double click here never maximises.
export function CaptionButtons({ buttons, maximized, onAction }: CaptionButtonsProps) {
  const T = useTexts();
  return (
    // At 3 px from the top rather than centred in the bar's 37 (38 less its
    // border), so the glyphs land on whole pixels.
    <div style={{ display: 'flex', gap: 2, flexShrink: 0, alignSelf: 'flex-start', marginTop: 3 }}>
      {buttons.map((button) => {
        const name = captionButtonName(button, maximized, T);
        return (
          <button
            key={button}
            type="button"
            data-caption-button={button}
            aria-label={name}
            title={name}
            onClick={() => onAction(Actions[button])}
            style={{ width: 32, height: 32, display: 'flex', alignItems: 'center', justifyContent: 'center' }}
          >
            <Glyph button={button} maximized={maximized} />
          </button>
        );
      })}
    </div>
  );
}
