import { connectorSlugOf, type ConnectorSourceId } from '../../api';
import { SourceCatalog, type ConnectorStates } from '../../model';
import { SecondaryButton } from '../../widgets/SecondaryButton';
import { ConnectorRow, type RowState } from './ConnectorRow';
import { SettingsSection } from './SettingsSection';
import { useSourceChecks, type SourceChecks } from './useSourceChecks';

interface SourcesSectionProps {
  apiBase: string;
  tenantId: string;
  /** What the Sources view last heard, when it has been open. */
  connectorStates: ConnectorStates;
  onManage: () => void;
}

/**
 * A row's state: the service's answer of this opening; until it comes, or
 * when none does, what the Sources view heard last; else that it is being
 * asked, or unknown. A source without a connector has no state to ask for.
 */
export function rowStateOf(id: string, checks: SourceChecks, heard: ConnectorStates): RowState | undefined {
  const slugged = connectorSlugOf(id) !== undefined;
  const check = slugged ? checks[id as ConnectorSourceId] : undefined;
  if (check?.kind === 'known') return check.state;
  if (Object.hasOwn(heard, id)) return heard[id];
  return check?.kind;
}

export function SourcesSection({ apiBase, tenantId, connectorStates, onManage }: SourcesSectionProps) {
  const checks = useSourceChecks(apiBase, tenantId);
  return (
    <SettingsSection title="Connected Sources" description="Where Quorix reads your company's knowledge from.">
      <ul style={{ listStyle: 'none' }}>
        {SourceCatalog.map((source) => (
          <ConnectorRow key={source.id} source={source} state={rowStateOf(source.id, checks, connectorStates)} />
        ))}
      </ul>
      <div>
        <SecondaryButton onClick={onManage}>Manage sources →</SecondaryButton>
      </div>
    </SettingsSection>
  );
}
