import { useEffect, useState } from 'preact/hooks';
import { getIngestStatus } from '../../api';
import type { ServiceReport } from './buildReport';

export const IngestPollMs = 5_000;
export const IngestTimeoutMs = 4_000;

/**
 * What the memory service last said of the memory while the build is shown:
 * asked at once and every 5 s. A failure before any answer reads as a silent
 * service; after one, it keeps the last answer. Answers that arrive after
 * the view is left are dropped.
 */
export function useServiceReport(apiBase: string): ServiceReport {
  const [report, setReport] = useState<ServiceReport>({ kind: 'waiting' });

  useEffect(() => {
    let shown = true;
    const ask = async () => {
      const result = await getIngestStatus(apiBase, { timeoutMs: IngestTimeoutMs });
      if (!shown) return;
      if (result.kind === 'ok') {
        setReport({ kind: 'reported', documents: result.value.knowledge_base.total_documents, sources: result.value.connectors });
      } else {
        setReport((known) => (known.kind === 'reported' ? known : { kind: 'silent' }));
      }
    };
    void ask();
    const timer = setInterval(() => void ask(), IngestPollMs);
    return () => {
      shown = false;
      clearInterval(timer);
    };
  }, [apiBase]);

  return report;
}
