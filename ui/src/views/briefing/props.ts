// What the shell gives the Briefing view; it reports back only through the callback.

export interface BriefingViewProps {
  apiBase: string;
  tenantId: string;
  workspaceName: string;
  onAsk: () => Promise<void>;
}
