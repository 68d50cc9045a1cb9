import { colourFormsCss } from './colourForms';
import { Palette } from './palette';
import { firstViewSelector } from './firstView';
import { stillSelectors } from './stillness';
import { textContrastCss } from './textContrast';

// Rendered at the top of both screens, after the index page's style sheet, so
// it wins wherever both set the same property.
export const globalCss = `
*, *::before, *::after { box-sizing: border-box; margin: 0; padding: 0; }
html, body, #root {
  height: 100%; width: 100%; overflow: hidden;
  background: ${Palette.bg0}; color: #f2f6ff;
  font-family: 'Sora', 'DM Sans', sans-serif;
  -webkit-font-smoothing: antialiased; -moz-osx-font-smoothing: grayscale;
}
::selection { background: rgba(0,223,162,0.25); }

input, textarea, select, button { font-family: inherit; }

/* While the save bar floats over the bottom of the view, a field or button
   scrolled into view (by Tab, or a click from outside) stops above it. */
main:has([data-save-bar][data-shown="true"]) { scroll-padding-bottom: 88px; }

/* Long German and French words break at their syllables where the engine has
   the language's patterns; the root's lang says which. */
html:lang(de), html:lang(fr) { -webkit-hyphens: auto; hyphens: auto; }
input::placeholder, textarea::placeholder { color: ${Palette.ink3}; }

:focus { outline: none; }
input:focus, textarea:focus { outline: 2px solid ${Palette.jade}; outline-offset: 2px; }
button:focus-visible { outline: 2px solid ${Palette.jade}; outline-offset: 2px; }

button {
  cursor: pointer; border: none; background: none;
  transition: opacity .15s, transform .1s, background .15s, border-color .15s;
}
button:hover { opacity: .88; }
button:active { transform: scale(.985); }

::-webkit-scrollbar { width: 10px; height: 10px; }
::-webkit-scrollbar-track { background: transparent; }
::-webkit-scrollbar-thumb { background: ${Palette.bg4}; border-radius: 6px; border: 2px solid ${Palette.bg0}; }
::-webkit-scrollbar-thumb:hover { background: #243050; }

/* The host moves the window on presses on these; a drag must not select text. */
[data-quorix-drag-region] { -webkit-user-select: none; user-select: none; cursor: default; }

/* The title bar's caption buttons answer with their background, as a
   frame's do, rather than fading like the page's buttons; the ring sits
   inside them, clear of the bar's edge and of the next button. */
[data-caption-button] { color: ${Palette.ink1}; border-radius: 8px; }
[data-caption-button]:hover { opacity: 1; color: ${Palette.ink0}; background: ${Palette.bg4}; }
[data-caption-button]:active { transform: none; background: ${Palette.lineL}; }
[data-caption-button="close"]:hover { color: ${Palette.ink0}; background: ${Palette.rose}; }
[data-caption-button="close"]:active { background: ${Palette.rose}; opacity: .8; }
[data-caption-button]:focus-visible { outline-offset: -2px; }

/* The light form, then the lifted inks of either form: later, so they win. */
${colourFormsCss}
${textContrastCss}

@keyframes fadeUp { from { opacity: 0; transform: translateY(14px); } to { opacity: 1; transform: none; } }
@keyframes fadeIn { from { opacity: 0; } to { opacity: 1; } }
@keyframes spin { to { transform: rotate(360deg); } }
@keyframes blink { 0%, 100% { opacity: 1; } 50% { opacity: .25; } }
@keyframes pulse { 0%, 100% { transform: scale(1); opacity: 1; } 50% { transform: scale(1.55); opacity: .35; } }

/* A hidden window's animations all end at once, so entrances land where they
   end and endless ones stop until it is back; behind another window only the
   decoration's do, and what shows work under way keeps moving. The first
   view after the start lands at once too (firstView.ts). */
${[...Object.values(stillSelectors), firstViewSelector]
  .flatMap((selector) => [selector, `${selector}::before`, `${selector}::after`])
  .join(',\n')} {
  animation-duration: .01ms !important;
  animation-delay: 0s !important;
  animation-iteration-count: 1 !important;
}

/* The spinner's still form, shown under reduced motion: a stopped ring would
   look like work that hung. */
[data-spinner=still] { display: none; }

/* Important, as the widgets set their animations inline. One short run with no
   delay, so endless spinners and pulses stop and entrances finish at once. */
@media (prefers-reduced-motion: reduce) {
  *, *::before, *::after {
    animation-duration: .01ms !important;
    animation-delay: 0s !important;
    animation-iteration-count: 1 !important;
    transition-duration: .01ms !important;
    transition-delay: 0s !important;
  }
  [data-spinner=turning] { display: none !important; }
  [data-spinner=still] { display: inline-block; }
}
`;

export function GlobalStyle() {
  return <style>{globalCss}</style>;
}
