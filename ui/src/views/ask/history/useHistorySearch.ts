import { useEffect, useState } from 'preact/hooks';
import type { SearchHit } from '../../../api/history';
import type { HistoryRequests } from '../askSession';

/** A short pause after the last key, so a search goes out for words, not for each letter. */
export const SearchPauseMs = 250;
const MaxHits = 30;

export type HistorySearch =
  | { state: 'idle' }
  | { state: 'searching' }
  | { state: 'found'; hits: SearchHit[] }
  | { state: 'failed'; error: string };

/** The turns that hold `words`, newest first, once typing has paused. */
export function useHistorySearch(requests: HistoryRequests, words: string): HistorySearch {
  const [found, setFound] = useState<HistorySearch>({ state: 'idle' });
  const trimmed = words.trim();

  useEffect(() => {
    if (trimmed === '') {
      setFound({ state: 'idle' });
      return;
    }
    let live = true;
    setFound({ state: 'searching' });
    const timer = setTimeout(() => {
      void requests.searchHistory(trimmed, MaxHits).then((result) => {
        if (!live) return;
        setFound(result.ok ? { state: 'found', hits: result.value } : { state: 'failed', error: result.error });
      });
    }, SearchPauseMs);
    return () => {
      live = false;
      clearTimeout(timer);
    };
  }, [requests, trimmed]);

  return found;
}
