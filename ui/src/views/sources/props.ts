// What the shell gives the Sources view, in onboarding ("connect") and as the
// working view ("sources"). The view reports back only through these callbacks.
import type { ConnectorStates } from '../../model';

export interface SourcesViewProps {
  apiBase: string;
  tenantId: string;
  /** True in the working view ("sources"), false in onboarding ("connect"). */
  embedded: boolean;
  onStateChange: (states: ConnectorStates) => void;
  onContinue: () => void;
  onSkip: () => void;
}
