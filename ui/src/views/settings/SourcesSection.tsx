import { connectorSlugOf, type ConnectorSourceId } from '../../services/readers';
import { useLocalFolders } from '../shared/useLocalFolders';
import { SourceCatalog, type ConnectorStates } from '../../model';
import { SecondaryButton } from '../../widgets/SecondaryButton';
import { SourceRow, type RowState } from './SourceRow';
import { SettingsSection } from './SettingsSection';
import { useSourceChecks, type SourceChecks } from './useSourceChecks';
import { useTexts } from '../../texts/texts';

interface SourcesSectionProps {
  apiBase: string;
  tenantId: string;
  /** What the Sources view last heard, when it has been open. */
  connectorStates: ConnectorStates;
  onManage: () => void;
}

/** What this device keeps of Local Folders: the folders, or why they are not known. */
export interface FoldersKept {
  folders: string[] | null;
  failure: string | null;
}

/**
 * A row's state: the service's answer of this opening; until it comes, or
 * when none does, what the Sources view heard last; else that it is being
 * asked, or unknown. Local Folders is no connector: its row counts the
 * folders chosen on this device. Another source without a connector has no
 * state to ask for.
 */
export function rowStateOf(id: string, checks: SourceChecks, heard: ConnectorStates, kept: FoldersKept): RowState | undefined {
  if (id === 'local_folders') {
    if (kept.folders !== null) return { chosenFolders: kept.folders.length };
    return kept.failure === null ? 'checking' : 'unknown';
  }
  const slugged = connectorSlugOf(id) !== undefined;
  const check = slugged ? checks[id as ConnectorSourceId] : undefined;
  if (check?.kind === 'known') return check.state;
  if (Object.hasOwn(heard, id)) return heard[id];
  return check?.kind;
}

export function SourcesSection({ apiBase, tenantId, connectorStates, onManage }: SourcesSectionProps) {
  const T = useTexts();
  const checks = useSourceChecks(apiBase, tenantId);
  const kept = useLocalFolders();
  return (
    <SettingsSection title={T.t('settings.sources.title')} description={T.t('settings.sources.description')}>
      <ul style={{ listStyle: 'none' }}>
        {SourceCatalog.map((source) => (
          <SourceRow key={source.id} source={source} state={rowStateOf(source.id, checks, connectorStates, kept)} />
        ))}
      </ul>
      <div>
        <SecondaryButton onClick={onManage}>{T.t('settings.sources.manage')}</SecondaryButton>
      </div>
    </SettingsSection>
  );
}
