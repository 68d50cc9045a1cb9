import { useCallback, useEffect, useRef, useState } from 'preact/hooks';
import { connectorSlugOf } from '../../services/readers';
import { failureReasonOf } from '../../services/failureReason';
import { getAuthUrl, removeConnector, syncConnector } from '../../services/memoryService';
import { connectorStateOf } from '../shared/connectorState';
import { useLocalFolders } from '../shared/useLocalFolders';
import { useTexts } from '../../texts/texts';
import { SourceCatalog, sourceLabel, type ConnectorState, type ConnectorStates } from '../../model';
import type { Texts } from '../../texts/texts';
import { chooseFolders, openSignInPage } from './facilities';
import { useConnectorPoll, type PollResults } from './useConnectorPoll';
import { useToast, type Toast } from './useToast';

export const AuthUrlTimeoutMs = 6_000;

const Disconnected: ConnectorState = { connected: false, lastSync: null, errors: 0, lastError: null };

export interface SourcesModel {
  states: ConnectorStates;
  /** Why the service could not be asked about a source at the last poll, by id; none once it answers. */
  unasked: Readonly<Record<string, string>>;
  /** The source whose sign-in in the browser is awaited, or null. */
  pendingSignIn: string | null;
  /** The one source whose sync is under way, or null. */
  syncing: string | null;
  toast: Toast | null;
  /** The folders chosen for Local Folders, as this device keeps them; null until known. */
  folders: string[] | null;
  /** Why the folders shown may not be what this device keeps, or null. */
  folderFailure: string | null;
  connect: (id: string) => Promise<void>;
  cancelSignIn: () => void;
  /** Asks the service about its sources again, at once. */
  askAgain: () => void;
  sync: (id: string) => Promise<void>;
  disconnect: (id: string) => Promise<void>;
  removeFolder: (folder: string) => Promise<void>;
}

/** What the toast says of folders just chosen: no more than that they were chosen and stay here. */
export function foldersChosenText(added: number, T: Texts): string {
  if (added === 0) return T.t('sources.toast.alreadyChosen');
  return T.plural('sources.toast.foldersChosen', added);
}

/** A source's name as the toast says it, in the shown language. */
function nameOf(id: string, T: Texts): string {
  const source = SourceCatalog.find((each) => each.id === id);
  return source ? sourceLabel(source, T) : id;
}

interface SourcesInputs {
  apiBase: string;
  tenantId: string;
  onStateChange: (states: ConnectorStates) => void;
}

/**
 * The Sources view's state: the record map (empty on every opening), the
 * pending sign-in, the sync marker, the chosen local folders and the toast,
 * with the poll and the actions. Every change of the map is reported to the
 * shell; the local folders are no connector and stay out of it. Answers that
 * arrive after the view is left change nothing.
 */
export function useSources({ apiBase, tenantId, onStateChange }: SourcesInputs): SourcesModel {
  const [states, setStates] = useState<ConnectorStates>({});
  const [unasked, setUnasked] = useState<Readonly<Record<string, string>>>({});
  const [pendingSignIn, setPendingSignIn] = useState<string | null>(null);
  const [syncing, setSyncing] = useState<string | null>(null);
  const [toast, raise] = useToast();
  // Read when an answer lands, so a change of language between ask and answer is kept.
  const texts = useTexts();
  const textsRef = useRef(texts);
  useEffect(() => {
    textsRef.current = texts;
  }, [texts]);
  const { folders, failure: folderFailure, add: addFolders, remove: forgetFolder } = useLocalFolders();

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
      raise(textsRef.current.t('sources.toast.connected', { source: nameOf(pending, textsRef.current) }));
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
      const reasons: Record<string, string> = {};
      for (const [id, result] of results) {
        if (result.kind === 'ok') {
          changes[id] = connectorStateOf(result.value, textsRef.current);
        } else {
          // No answer is no word on the source: it keeps what it was, and a
          // source never heard of stays unknown rather than "not connected",
          // which would offer a Connect that cannot work.
          reasons[id] = failureReasonOf(result, textsRef.current);
        }
      }
      setUnasked(reasons);
      commit(changes);
    },
    [commit],
  );

  const pollNow = useConnectorPoll(apiBase, tenantId, pendingSignIn, applyPoll);

  const connect = useCallback(
    async (id: string) => {
      if (id === 'local_folders') {
        const choice = await chooseFolders(textsRef.current.t('sources.pickerTitle'));
        if (!shownRef.current || choice.kind === 'cancelled') return;
        if (choice.kind === 'unavailable') {
          raise(textsRef.current.t('sources.toast.pickerNeedsApp'), 'err');
          return;
        }
        if (choice.kind === 'failed') {
          raise(textsRef.current.t('sources.toast.pickerFailed', { reason: choice.reason }), 'err');
          return;
        }
        const added = await addFolders(choice.paths);
        if (!shownRef.current) return;
        if (added.ok) raise(foldersChosenText(added.value, textsRef.current));
        else raise(textsRef.current.t('sources.toast.keepFailed', { reason: added.error }), 'err');
        return;
      }
      const slug = connectorSlugOf(id);
      if (slug === undefined) return;
      const address = await getAuthUrl({ apiBase, tenantId }, slug, { timeoutMs: AuthUrlTimeoutMs });
      if (!shownRef.current) return;
      if (address.kind !== 'ok') {
        raise(textsRef.current.t('sources.toast.startFailed'), 'err');
        return;
      }
      const opened = await openSignInPage(address.value);
      if (!shownRef.current) return;
      // Nothing opened, so there is no sign-in to wait for.
      if (!opened.ok) {
        raise(textsRef.current.t('sources.toast.signInFailed', { reason: opened.error }), 'err');
        return;
      }
      setPending(id);
      completeSignIn();
    },
    [apiBase, tenantId, completeSignIn, raise, setPending, addFolders],
  );

  const cancelSignIn = useCallback(() => setPending(null), [setPending]);
  const askAgain = useCallback(() => void pollNow(), [pollNow]);

  const sync = useCallback(
    async (id: string) => {
      const slug = connectorSlugOf(id);
      if (slug === undefined) return;
      setSyncing(id);
      const result = await syncConnector({ apiBase, tenantId }, slug);
      if (!shownRef.current) return;
      if (result.kind === 'ok') {
        const changed = result.value.documentsChanged;
        // A count the service could not have meant is left out, not shown.
        raise(changed === null ? textsRef.current.t('sources.toast.synced') : textsRef.current.plural('sources.toast.syncedCount', changed));
        void pollNow();
      } else if (result.kind === 'status') {
        raise(result.detail ?? textsRef.current.t('sources.toast.syncFailed'), 'err');
      } else {
        raise((textsRef.current.language === 'en' && result.message) || textsRef.current.t('sources.toast.syncFailed'), 'err');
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
          raise(textsRef.current.t('sources.toast.disconnectFailed'), 'err');
          return;
        }
      }
      commit({ [id]: Disconnected });
      raise(textsRef.current.t('sources.toast.disconnected', { source: nameOf(id, textsRef.current) }));
    },
    [apiBase, tenantId, commit, raise],
  );

  const removeFolder = useCallback(
    async (folder: string) => {
      const removed = await forgetFolder(folder);
      if (!shownRef.current) return;
      if (removed.ok) raise(textsRef.current.t('sources.toast.folderRemoved'));
      else raise(textsRef.current.t('sources.toast.removeFailed', { reason: removed.error }), 'err');
    },
    [forgetFolder, raise],
  );

  return {
    states,
    unasked,
    pendingSignIn,
    syncing,
    toast,
    folders,
    folderFailure,
    connect,
    cancelSignIn,
    askAgain,
    sync,
    disconnect,
    removeFolder,
  };
}
