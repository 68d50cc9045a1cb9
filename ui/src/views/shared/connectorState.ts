// A connector's status as the service reported it, turned into the record
// the Sources view and Settings' source rows show.
import { formatRelativeTime } from '../../format/relativeTime';
import type { ConnectorState } from '../../model';
import type { ConnectorStatus } from '../../services/readers';
import type { Texts } from '../../texts/texts';

/** The record shown for a status: its last sync as a person reads how long ago it was. */
export function connectorStateOf({ connected, lastSyncAt, errors, lastError }: ConnectorStatus, T: Texts): ConnectorState {
  return { connected, lastSync: lastSyncAt === null ? null : formatRelativeTime(lastSyncAt, T), errors, lastError };
}
