import { useEffect, useState } from 'preact/hooks';
import { getIngestStatus } from '../../services/memoryService';
import { IngestPollMs, BuildIngestTimeoutMs, type ServiceReport } from './buildReport';

export { IngestPollMs, BuildIngestTimeoutMs };

/**
 * What the memory service last said of the memory while the build is shown:
 * asked at once and every 5 s, whatever the last ask came to. A failure
 * before any answer reads as a silent service, or a slow one when the ask ran
 * out of time; after an answer, it keeps the last answer. Answers that arrive after
 * the view is left are dropped.
 */
export function useServiceReport(apiBase: string): ServiceReport {
  const [report, setReport] = useState<ServiceReport>({ kind: 'waiting' });

  useEffect(() => {
    let shown = true;
    const ask = async () => {
      const result = await getIngestStatus(apiBase, { timeoutMs: BuildIngestTimeoutMs });
      if (!shown) return;
      if (result.kind === 'ok') {
        setReport({ kind: 'reported', documents: result.value.knowledge_base.total_documents, sources: result.value.connectors });
      } else {
        // A time-out is no sign the service is down (the titlebar may well
        // read Online): it is only slower than this view waits.
        const failed: ServiceReport = result.kind === 'failure' && result.reason === 'timeout' ? { kind: 'slow' } : { kind: 'silent' };
        setReport((known) => (known.kind === 'reported' ? known : failed));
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
