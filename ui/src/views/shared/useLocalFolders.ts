import { useCallback, useEffect, useRef, useState } from 'preact/hooks';
import { useTexts } from '../../texts/texts';
import { loadPreferences, savePreferences } from '../../host/preferences';
import type { HostResult } from '../../model';

/** The host keeps no more than this many. */
export const MaxLocalFolders = 32;

export interface LocalFolders {
  /** As the host keeps them, in the order chosen; null until it has said. */
  folders: string[] | null;
  /** Why the last read or change did not reach this device's settings, or null. */
  failure: string | null;
  /** Adds the paths not chosen yet; settles with how many were new. */
  add: (paths: string[]) => Promise<HostResult<number>>;
  remove: (path: string) => Promise<HostResult<null>>;
}

/**
 * The folders chosen for Local Folders, kept in the host's preferences on
 * this device and nowhere else. Read when the view opens; every change is
 * saved at once and shown as the host answers it. Changes run one after
 * another, each on the list the one before left, so two quick removals
 * cannot bring a folder back. Answers after the view is left change nothing.
 */
export function useLocalFolders(): LocalFolders {
  const [folders, setFolders] = useState<string[] | null>(null);
  const [failure, setFailure] = useState<string | null>(null);
  // Read when an answer lands, so the words are those of the language shown then.
  const texts = useTexts();
  const textsRef = useRef(texts);
  useEffect(() => {
    textsRef.current = texts;
  }, [texts]);
  const knownRef = useRef<string[]>([]);
  const queueRef = useRef<Promise<unknown>>(Promise.resolve());
  const shownRef = useRef(true);

  const show = useCallback((list: string[]) => {
    knownRef.current = list;
    if (shownRef.current) setFolders(list);
  }, []);
  const fail = useCallback((reason: string | null) => {
    if (shownRef.current) setFailure(reason);
  }, []);

  // One change at a time, in the order asked.
  const queued = useCallback(<T,>(change: () => Promise<T>): Promise<T> => {
    const next = queueRef.current.then(change);
    queueRef.current = next.catch(() => undefined);
    return next;
  }, []);

  useEffect(() => {
    shownRef.current = true;
    void queued(async () => {
      const loaded = await loadPreferences();
      if (loaded.ok) show(loaded.value.local_folders);
      else fail(textsRef.current.t('folders.unreadable', { reason: loaded.error }));
    });
    return () => {
      shownRef.current = false;
    };
  }, [queued, show, fail]);

  const save = useCallback(
    async (list: string[]): Promise<HostResult<null>> => {
      const saved = await savePreferences({ local_folders: list });
      if (!saved.ok) {
        fail(textsRef.current.t('folders.notSaved', { reason: saved.error }));
        return saved;
      }
      show(saved.value.local_folders);
      fail(null);
      return { ok: true, value: null };
    },
    [show, fail],
  );

  const add = useCallback(
    (paths: string[]) =>
      queued(async (): Promise<HostResult<number>> => {
        const known = knownRef.current;
        const fresh = paths.filter((path, index) => !known.includes(path) && paths.indexOf(path) === index);
        if (fresh.length === 0) return { ok: true, value: 0 };
        if (known.length + fresh.length > MaxLocalFolders) {
          return { ok: false, error: textsRef.current.t('folders.tooMany', { max: MaxLocalFolders }) };
        }
        const saved = await save([...known, ...fresh]);
        return saved.ok ? { ok: true, value: fresh.length } : saved;
      }),
    [queued, save],
  );

  const remove = useCallback((path: string) => queued(() => save(knownRef.current.filter((folder) => folder !== path))), [queued, save]);

  return { folders, failure, add, remove };
}
