// Text that came from the memory service (or an AI provider) can carry
// Unicode's explicit direction controls. An override such as U+202E turns
// "\u202Eexe.TXT" into what reads as "TXT.exe", so a file name, a source or a
// whole sentence could pose as something else. The page drops them before it
// shows such text, and shows each run isolated (ServiceText) so nothing in it
// reaches the words around it.

// U+202A–U+202E: embeddings (LRE, RLE), their end (PDF) and overrides (LRO,
// RLO). U+2066–U+2069: isolates (LRI, RLI, FSI) and their end (PDI).
// The marks U+200E, U+200F and U+061C are kept: they open no scope and cannot
// reverse a run of letters, only settle where a neutral character such as a
// full stop sits, and Hebrew or Arabic text uses them for exactly that.
const ExplicitDirectionControls = /[\u202A-\u202E\u2066-\u2069]/g;

/** The text without explicit direction controls (embeddings, overrides, isolates). */
export function withoutDirectionControls(text: string): string {
  return text.replace(ExplicitDirectionControls, '');
}

// Other controls: C0 (a newline, a tab), DEL and C1. Each would break a line,
// read as a space or show as nothing.
const OtherControls = /\p{Cc}/gu;

/**
 * A name that must be shown as it is, such as a folder's path: nothing in it
 * is dropped, since two paths must never look alike, but every control shows
 * as a visible token ("␊" for a newline, "⟨U+202E⟩" for an override) instead
 * of acting.
 */
export function withControlsShown(text: string): string {
  const token = (control: string) => {
    const code = control.codePointAt(0)!;
    if (code < 0x20) return String.fromCodePoint(0x2400 + code);
    if (code === 0x7f) return '\u2421';
    return `⟨U+${code.toString(16).toUpperCase().padStart(4, '0')}⟩`;
  };
  return text.replace(OtherControls, token).replace(ExplicitDirectionControls, token);
}
