// What the shell gives the Ask view; it reports back only through the callbacks.
import type { AskFocusRequest } from '../../model';
import type { AskInputs } from './askSession';

/** The inputs a question reads (the address, the key, the document count, the connected sources), and: */
export interface AskViewProps extends AskInputs {
  /** Focus the input and, with a question, ask it; handled once per `seq`, then reported back. */
  request?: AskFocusRequest | null;
  onRequestHandled?: (seq: number) => void;
  onOpenSettings: () => void;
  onOpenBriefing: () => Promise<void>;
}
