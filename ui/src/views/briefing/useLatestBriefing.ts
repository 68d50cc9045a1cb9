import { useEffect, useState } from 'preact/hooks';
import { getLatestBriefing, type BriefingArtifact } from '../../api';

export const BriefingTimeoutMs = 6_000;

/**
 * The service's latest briefing for this address and tenant, or null while
 * there is none to show (the view keeps its sample). Asked once per opening
 * and again when the address or tenant changes; a briefing fetched for
 * another address or tenant is not shown, and a reply after leaving is dropped.
 */
export function useLatestBriefing(apiBase: string, tenantId: string): BriefingArtifact | null {
  const [kept, setKept] = useState<{ key: string; artifact: BriefingArtifact } | null>(null);
  const key = `${tenantId}@${apiBase}`;

  useEffect(() => {
    let current = true;
    void (async () => {
      const reply = await getLatestBriefing({ apiBase, tenantId }, { timeoutMs: BriefingTimeoutMs });
      if (current && reply.kind === 'ok' && reply.value !== null) setKept({ key: `${tenantId}@${apiBase}`, artifact: reply.value });
    })();
    return () => {
      current = false;
    };
  }, [apiBase, tenantId]);

  return kept?.key === key ? kept.artifact : null;
}
