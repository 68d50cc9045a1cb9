import { createContext } from 'preact';
import type { LanguageChoice } from './language';

/** The device's choice of language, as the shell keeps it. */
export interface LanguageChoiceState {
  /** While a save is out, the choice being saved; otherwise what the host keeps. */
  chosen: LanguageChoice;
  /** Shows the choice at once and keeps it; a failure brings back what is kept and says why. */
  choose: (choice: LanguageChoice) => Promise<{ ok: true; value: null } | { ok: false; error: string }>;
}

// Outside a shell nothing can keep the choice.
export const LanguageChoiceContext = createContext<LanguageChoiceState>({
  chosen: 'system',
  choose: () => Promise.resolve({ ok: false, error: 'nothing here can keep this choice' }),
});
