// What the shell gives the Settings view. It reports back only through these
// callbacks: the shell alone saves and resets the workspace record. What
// belongs to this device (the look of text, the notices, the login item,
// history) the view asks of the host itself, through the door.
import type { QuickAskStatus } from '../../host/door';
import type { ConfigObject, ConfigUpdate, ConnectorStates, HostResult } from '../../model';

export interface SettingsViewProps {
  config: ConfigObject;
  /** The memory service in force and the tenant, which the sources' rows ask about when the view opens. */
  apiBase: string;
  tenantId: string;
  /** What the Sources view last heard, shown until the service answers. */
  connectorStates: ConnectorStates;
  /**
   * Why the stored configuration could not be read at start, or null. The
   * shell then runs on an empty configuration, so `config` is not what the
   * host holds, and a save writes over the stored record.
   */
  loadFailure: string | null;
  /**
   * The shell merges the fields into its configuration, shows the result at
   * once and saves it. Resolves once the host has answered, with
   * `{ config, saved }`: the merged configuration, and the save's outcome,
   * `{ ok: true, value: null }` or `{ ok: false, error }` with the host's
   * reason ("save failed: {error}"). A failed save keeps the change in the
   * running document.
   */
  onSave: (fields: ConfigObject) => Promise<ConfigUpdate>;
  onManageConnectors: () => void;
  /** Resets the running document and opens the mode chooser whatever the host answers; resolves with its answer. */
  onReset: () => Promise<HostResult<null>>;
  /** The global "Quick ask" keys as the host holds them, or null while unknown. */
  quickAsk?: QuickAskStatus | null;
  /** Keys to use, "" for off, null for the default: kept and registered at once; resolves with the new status. */
  onQuickAskKeys?: (keys: string | null) => Promise<HostResult<QuickAskStatus>>;
}
