import { useEffect, useState } from 'preact/hooks';
import { getIngestStatus } from '../../api';

export const IngestPollMs = 5_000;
export const IngestTimeoutMs = 4_000;

/**
 * The memory's document count as the service last reported it, or null until
 * it reports one above 0. Asks at once and every 5 s while the view is shown;
 * every failure is silent and keeps the last count. Answers that arrive after
 * the view is left are dropped.
 */
export function useServiceTotal(apiBase: string): number | null {
  const [total, setTotal] = useState<number | null>(null);

  useEffect(() => {
    let shown = true;
    const ask = async () => {
      const result = await getIngestStatus(apiBase, { timeoutMs: IngestTimeoutMs });
      if (!shown || result.kind !== 'ok') return;
      const documents = result.value.knowledge_base.total_documents;
      if (documents > 0) setTotal(documents);
    };
    void ask();
    const timer = setInterval(() => void ask(), IngestPollMs);
    return () => {
      shown = false;
      clearInterval(timer);
    };
  }, [apiBase]);

  return total;
}
