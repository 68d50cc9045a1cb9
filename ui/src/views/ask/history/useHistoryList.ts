import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'preact/hooks';
import type { ConversationSummary } from '../../../host/history';
import type { HistoryRequests } from '../askSession';

export const HistoryPageSize = 20;

export interface HistoryList {
  conversations: ConversationSummary[];
  /** Where the next page starts, or null when there is none. */
  next: number | null;
  /** Why the list could not be read, or null. */
  error: string | null;
  showMore: () => void;
  /** Lays a change over the list on screen at once (a rename, a delete). */
  change: (id: number, to: ConversationSummary | null) => void;
}

/**
 * The kept conversations, newest first, a page at a time. Read again each
 * time `revision` changes, as many as were shown, so a kept turn moves its
 * conversation to the top without folding the list back to one page.
 */
export function useHistoryList(requests: HistoryRequests, revision: number): HistoryList {
  const [conversations, setConversations] = useState<ConversationSummary[]>([]);
  const [next, setNext] = useState<number | null>(null);
  const [error, setError] = useState<string | null>(null);
  const shownRef = useRef(0);
  useLayoutEffect(() => {
    shownRef.current = conversations.length;
  });
  // Only the latest read lands; a page asked for before it is dropped.
  const readRef = useRef(0);

  useEffect(() => {
    const read = ++readRef.current;
    void requests.listConversations(null, Math.max(HistoryPageSize, shownRef.current)).then((page) => {
      if (read !== readRef.current) return;
      if (!page.ok) {
        setError(page.error);
        return;
      }
      setError(null);
      setConversations(page.value.conversations);
      setNext(page.value.next);
    });
  }, [requests, revision]);

  useEffect(
    () => () => {
      readRef.current = -1;
    },
    [],
  );

  const showMore = useCallback(() => {
    if (next === null) return;
    const read = ++readRef.current;
    void requests.listConversations(next, HistoryPageSize).then((page) => {
      if (read !== readRef.current) return;
      if (!page.ok) {
        setError(page.error);
        return;
      }
      setError(null);
      setConversations((shown) => [...shown, ...page.value.conversations.filter((added) => !shown.some((had) => had.id === added.id))]);
      setNext(page.value.next);
    });
  }, [requests, next]);

  const change = useCallback((id: number, to: ConversationSummary | null) => {
    setConversations((shown) => (to === null ? shown.filter((item) => item.id !== id) : shown.map((item) => (item.id === id ? to : item))));
  }, []);

  return { conversations, next, error, showMore, change };
}
