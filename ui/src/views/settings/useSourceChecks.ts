import { useEffect, useState } from 'preact/hooks';
import { ConnectorSlugs, type ConnectorSourceId } from '../../services/readers';
import { getConnectorStatus } from '../../services/memoryService';
import { useTexts } from '../../texts/texts';
import type { ConnectorState } from '../../model';
import { connectorStateOf } from '../shared/connectorState';

export const CheckTimeoutMs = 5_000;

export type SourceCheck = { kind: 'checking' } | { kind: 'unknown' } | { kind: 'known'; state: ConnectorState };

export type SourceChecks = Readonly<Record<ConnectorSourceId, SourceCheck>>;

const CheckedSources = Object.keys(ConnectorSlugs) as ConnectorSourceId[];
const allChecking = (): SourceChecks => Object.fromEntries(CheckedSources.map((id) => [id, { kind: 'checking' }])) as SourceChecks;

/**
 * What the memory service says of each of its connectors, asked once when
 * Settings opens (one request each) and again for another address or
 * tenant. An answer that is not a status leaves the source unknown. Answers
 * for an address no longer in force, or after the view is left, are dropped.
 */
export function useSourceChecks(apiBase: string, tenantId: string): SourceChecks {
  const [checks, setChecks] = useState<SourceChecks>(allChecking);
  const texts = useTexts();

  useEffect(() => {
    let current = true;
    setChecks(allChecking());
    for (const id of CheckedSources) {
      void getConnectorStatus({ apiBase, tenantId }, ConnectorSlugs[id], { timeoutMs: CheckTimeoutMs }).then((result) => {
        if (!current) return;
        let check: SourceCheck = { kind: 'unknown' };
        if (result.kind === 'ok') {
          check = { kind: 'known', state: connectorStateOf(result.value, texts) };
        }
        setChecks((known) => ({ ...known, [id]: check }));
      });
    }
    return () => {
      current = false;
    };
  }, [apiBase, tenantId, texts]);

  return checks;
}
