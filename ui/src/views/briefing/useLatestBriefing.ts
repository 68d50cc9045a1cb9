import { useEffect, useState } from 'preact/hooks';
import { getLatestBriefing } from '../../services/memoryService';
import { keepBriefing, keptBriefing } from '../../host/history';
import { readBriefing, type BriefingArtifact } from '../../services/readers';

export const BriefingTimeoutMs = 6_000;

/** What the view shows in place of its sample, and, for a briefing kept from an earlier reading, when it was fetched. */
export interface ShownBriefing {
  artifact: BriefingArtifact;
  /** Milliseconds since 1970 when the briefing is the kept one; null when the service just sent it. */
  keptFrom: number | null;
}

/** The kept record names the address and tenant it came from: another workspace's briefing is never shown. */
interface KeptRecord {
  source: string;
  artifact: unknown;
}

function keptFor(record: unknown, source: string): BriefingArtifact | null {
  const kept = record as Partial<KeptRecord> | null;
  if (typeof kept !== 'object' || kept === null || kept.source !== source) return null;
  return readBriefing(kept.artifact);
}

/**
 * The service's latest briefing for this address and tenant, or, when the
 * service gives none, the last one it gave that this device kept, or null
 * while there is neither (the view keeps its sample). Asked once per opening
 * and again when the address or tenant changes; each briefing read is kept.
 * A briefing fetched for another address or tenant is not shown, and a reply
 * after leaving is dropped.
 */
export function useLatestBriefing(apiBase: string, tenantId: string): ShownBriefing | null {
  const [shown, setShown] = useState<{ key: string; briefing: ShownBriefing } | null>(null);
  const key = `${tenantId}@${apiBase}`;

  useEffect(() => {
    let current = true;
    const source = `${tenantId}@${apiBase}`;
    void (async () => {
      const reply = await getLatestBriefing({ apiBase, tenantId }, { timeoutMs: BriefingTimeoutMs });
      if (reply.kind === 'ok' && reply.value !== null) {
        const artifact = reply.value;
        void keepBriefing({ record: { source, artifact } satisfies KeptRecord, fetched_at: Date.now() });
        if (current) setShown({ key: source, briefing: { artifact, keptFrom: null } });
        return;
      }
      const kept = await keptBriefing();
      if (!current || !kept.ok || kept.value === null) return;
      const artifact = keptFor(kept.value.record, source);
      if (artifact) setShown({ key: source, briefing: { artifact, keptFrom: kept.value.fetched_at } });
    })();
    return () => {
      current = false;
    };
  }, [apiBase, tenantId]);

  return shown?.key === key ? shown.briefing : null;
}
