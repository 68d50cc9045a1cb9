import { useCallback, useEffect, useRef, useState } from 'preact/hooks';
import { connectorSlugOf, getAuthUrl, removeConnector, syncConnector } from '../../api';
import { labelOf, type ConnectorState, type ConnectorStates } from '../../model';
import { chooseFolders, openInBrowser } from './facilities';
import { formatRelativeTime } from './formatRelativeTime';
import { useConnectorPoll, type PollResults } from './useConnectorPoll';
import { useToast, type Toast } from './useToast';

export const AuthUrlTimeoutMs = 6_000;

const Disconnected: ConnectorState = { connected: false, lastSync: null, errors: 0, lastError: null };

export interface SourcesModel {
  states: ConnectorStates;
  /** The source whose sign-in in the browser is awaited, or null. */
  pendingSignIn: string | null;
  /** The one source whose sync is under way, or null. */
  syncing: string | null;
  toast: Toast | null;
  connect: (id: string) => Promise<void>;
  cancelSignIn: () => void;
  sync: (id: string) => Promise<void>;
  disconnect: (id: string) => Promise<void>;
}

interface SourcesInputs {
  apiBase: string;
  tenantId: string;
  onStateChange: (states: ConnectorStates) => void;
}

/**
 * The Sources view's state: the record map (empty on every opening), the
 * pending sign-in, the sync marker and the toast, with the poll and the four
 * actions. Every change of the map is reported to the shell. Answers that
 * arrive after the view is left change nothing.
 */
export function useSources({ apiBase, tenantId, onStateChange }: SourcesInputs): SourcesModel {
  const [states, setStates] = useState<ConnectorStates>({});
  const [pendingSignIn, setPendingSignIn] = useState<string | null>(null);
  const [syncing, setSyncing] = useState<string | null>(null);
  const [toast, raise] = useToast();

  // The map and the pending sign-in of this moment, for answers that land
  // between renders: a poll lays its records over the map as it is then.
  const nowRef = useRef<{ states: ConnectorStates; pendingSignIn: string | null }>({ states: {}, pendingSignIn: null });
  const reportRef = useRef(onStateChange);
  useEffect(() => {
    reportRef.current = onStateChange;
  }, [onStateChange]);
  const shownRef = useRef(true);
  useEffect(() => {
    shownRef.current = true;
    return () => {
      shownRef.current = false;
    };
  }, []);

  const setPending = useCallback((id: string | null) => {
    nowRef.current.pendingSignIn = id;
    setPendingSignIn(id);
  }, []);

  // A pending sign-in ends when its source shows connected; checked after
  // every change of the map and of the pending sign-in.
  const completeSignIn = useCallback(() => {
    const pending = nowRef.current.pendingSignIn;
    if (pending !== null && nowRef.current.states[pending]?.connected === true) {
      setPending(null);
      raise(`${labelOf(pending)} connected`);
    }
  }, [raise, setPending]);

  const commit = useCallback(
    (changes: Record<string, ConnectorState>) => {
      const next = { ...nowRef.current.states, ...changes };
      nowRef.current.states = next;
      setStates(next);
      reportRef.current(next);
      completeSignIn();
    },
    [completeSignIn],
  );

  const applyPoll = useCallback(
    (results: PollResults) => {
      const changes: Record<string, ConnectorState> = {};
      for (const [id, result] of results) {
        if (result.kind === 'ok') {
          const { connected, lastSyncAt, errors, lastError } = result.value;
          changes[id] = { connected, lastSync: lastSyncAt === null ? null : formatRelativeTime(lastSyncAt), errors, lastError };
        } else if (result.kind === 'failure' && nowRef.current.states[id] === undefined) {
          // A refusal leaves the source as it was; a failure does too, but a
          // source never seen then counts as not connected.
          changes[id] = Disconnected;
        }
      }
      commit(changes);
    },
    [commit],
  );

  const pollNow = useConnectorPoll(apiBase, tenantId, pendingSignIn, applyPoll);

  const connect = useCallback(
    async (id: string) => {
      if (id === 'local_folders') {
        const choice = await chooseFolders();
        if (!shownRef.current || choice.kind === 'cancelled') return;
        if (choice.kind === 'unavailable') {
          raise('Folder picker needs the desktop app', 'err');
          return;
        }
        if (choice.kind === 'failed') {
          raise(`Couldn't open the folder picker — ${choice.reason}`, 'err');
          return;
        }
        // The chosen paths stay on this machine; only the fact is kept.
        commit({ local_folders: { ...Disconnected, connected: true } });
        raise('Local folders connected');
        return;
      }
      const slug = connectorSlugOf(id);
      if (slug === undefined) return;
      const address = await getAuthUrl({ apiBase, tenantId }, slug, { timeoutMs: AuthUrlTimeoutMs });
      if (!shownRef.current) return;
      if (address.kind !== 'ok') {
        raise("Couldn't start the connection — is the memory service running?", 'err');
        return;
      }
      const opened = await openInBrowser(address.value);
      if (!shownRef.current) return;
      // The sign-in still waits: the document may have opened the address itself.
      if (!opened.ok) raise(`Couldn't open the browser — ${opened.error}`, 'err');
      setPending(id);
      completeSignIn();
    },
    [apiBase, tenantId, commit, completeSignIn, raise, setPending],
  );

  const cancelSignIn = useCallback(() => setPending(null), [setPending]);

  const sync = useCallback(
    async (id: string) => {
      const slug = connectorSlugOf(id);
      if (slug === undefined) return;
      setSyncing(id);
      const result = await syncConnector({ apiBase, tenantId }, slug);
      if (!shownRef.current) return;
      if (result.kind === 'ok') {
        raise(`Sync complete — ${result.value.documentsChanged} documents updated`);
        void pollNow();
      } else if (result.kind === 'status') {
        raise(result.detail ?? 'Sync failed', 'err');
      } else {
        raise(result.message || 'Sync failed', 'err');
      }
      // One marker for the view: the end of any sync clears it.
      setSyncing(null);
    },
    [apiBase, tenantId, pollNow, raise],
  );

  const disconnect = useCallback(
    async (id: string) => {
      const slug = connectorSlugOf(id);
      if (slug !== undefined) {
        // Any answer means done (a 404: already gone); only the network fails it.
        const result = await removeConnector({ apiBase, tenantId }, slug);
        if (!shownRef.current) return;
        if (result.kind === 'failure') {
          raise('Disconnect failed', 'err');
          return;
        }
      }
      commit({ [id]: Disconnected });
      raise(`${labelOf(id)} disconnected`);
    },
    [apiBase, tenantId, commit, raise],
  );

  return { states, pendingSignIn, syncing, toast, connect, cancelSignIn, sync, disconnect };
}
