// What the shell gives the Ask view; it reports back only through the callbacks.
import type { AskFocusRequest } from '../../model';

export interface AskViewProps {
  apiBase: string;
  tenantId: string;
  anthropicKey: string;
  /** Documents in the memory, or null when unknown: then say so without a number. */
  docCount: number | null;
  workspaceName: string;
  /** Connected source ids as they stand ("google_drive"). */
  connectors: string[];
  /** Focus the input and, with a question, ask it; handled once per `seq`, then reported back. */
  request?: AskFocusRequest | null;
  onRequestHandled?: (seq: number) => void;
  onOpenSettings: () => void;
  onOpenBriefing: () => Promise<void>;
}
