import { useLayoutEffect, useState } from 'preact/hooks';
import { getIngestStatus } from '../services/memoryService';
import type { IngestStatus } from '../services/readers';

/** How long one ask of the shell's poll may take (the build screen's own poll has its own, shorter). */
export const ShellIngestTimeoutMs = 5_000;
export const SyncingPollMs = 5_000;
export const IdlePollMs = 60_000;

/** 5 s while a connector is syncing, so progress shows; else once a minute. */
export function pollPeriodOf(status: IngestStatus | null): number {
  return status?.connectors.some((connector) => connector.phase === 'syncing') ? SyncingPollMs : IdlePollMs;
}

/**
 * The memory service's ingest status, one poll for the whole document: Home
 * shows it and Ask takes its document count from it. Nothing is asked before
 * `active` (the configuration is stored); then at once, and once per period.
 * Each new record sets the timer again from its own arrival with the period
 * it calls for. A failed request keeps the last record; a reply for an
 * address no longer in force is dropped.
 */
export function useIngestStatus(apiBase: string, active: boolean): IngestStatus | null {
  // Kept with the address it came from: a record of another service is not shown.
  const [kept, setKept] = useState<{ apiBase: string; status: IngestStatus } | null>(null);

  // Before paint: the first ask need not wait for the frame that shows the stored record.
  useLayoutEffect(() => {
    if (!active) return;
    let current = true;
    let period = IdlePollMs;
    let timer: ReturnType<typeof setTimeout> | undefined;

    const arm = () => {
      clearTimeout(timer);
      timer = setTimeout(() => {
        arm();
        void ask();
      }, period);
    };
    const ask = async () => {
      const reply = await getIngestStatus(apiBase, { timeoutMs: ShellIngestTimeoutMs });
      if (!current || reply.kind !== 'ok') return;
      setKept({ apiBase, status: reply.value });
      period = pollPeriodOf(reply.value);
      arm();
    };

    void ask();
    arm();
    return () => {
      current = false;
      clearTimeout(timer);
    };
  }, [apiBase, active]);

  return kept?.apiBase === apiBase ? kept.status : null;
}

/** The documents in the memory, or null while no record says. A total of 0 is what an absent field reads as, so it says nothing. */
export function documentTotalOf(status: IngestStatus | null): number | null {
  const total = status?.knowledge_base.total_documents ?? 0;
  return total > 0 ? total : null;
}
