// What the shell gives the Ask view; it reports back only through the callbacks.
import type { AskFocusRequest } from '../../model';
import type { AskInputs, AskRequests } from './askSession';

/** The inputs a question reads (the address, the key, the document count, the connected sources), and: */
export interface AskViewProps extends AskInputs {
  /**
   * Focus the input and, with a question, ask it; handled once per `seq`,
   * then reported back. A question waits while another is being answered.
   */
  request?: AskFocusRequest | null;
  /** How many of the shell's questions are still to be asked, this one included. */
  questionsWaiting?: number;
  onRequestHandled?: (seq: number) => void;
  onOpenSettings: () => void;
  onOpenBriefing: () => Promise<void>;
  /** Tests only: stand-ins for the memory, the provider and the history. */
  requests?: AskRequests;
}
