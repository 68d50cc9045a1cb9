import { createContext } from 'preact';

/** The user's choice of the higher-contrast text, as the shell keeps it. */
export interface TextContrastChoice {
  /** While a save is out, the choice being saved; otherwise what the host keeps. */
  chosen: boolean;
  /** The desktop asks for more contrast, so the form is in use whatever the choice. */
  desktopAsks: boolean;
  /** Applies the choice at once and keeps it; a failure brings back what is kept and says why. */
  choose: (higher: boolean) => Promise<{ ok: true; value: null } | { ok: false; error: string }>;
}

// Outside a shell nothing can keep the choice.
export const TextContrastContext = createContext<TextContrastChoice>({
  chosen: false,
  desktopAsks: false,
  choose: () => Promise.resolve({ ok: false, error: 'nothing here can keep this choice' }),
});
