import { useEffect, useState } from 'preact/hooks';
import type { SearchHit } from '../../../host/history';
import type { HistoryRequests } from '../askSession';

const MaxHits = 30;

export type HistorySearch =
  | { state: 'idle' }
  | { state: 'searching' }
  | { state: 'found'; hits: SearchHit[] }
  | { state: 'failed'; error: string };

/**
 * The turns that hold `words`, newest first. Each key searches at once (the
 * host's index answers in a few milliseconds, so the results keep up with
 * typing); the hits shown stay until the next ones arrive, so the list does
 * not flicker, and an answer to words since changed is dropped.
 */
export function useHistorySearch(requests: HistoryRequests, words: string): HistorySearch {
  const [found, setFound] = useState<HistorySearch>({ state: 'idle' });
  const trimmed = words.trim();

  useEffect(() => {
    if (trimmed === '') {
      setFound({ state: 'idle' });
      return;
    }
    let live = true;
    setFound((shown) => (shown.state === 'found' ? shown : { state: 'searching' }));
    void requests.searchHistory(trimmed, MaxHits).then((result) => {
      if (!live) return;
      setFound(result.ok ? { state: 'found', hits: result.value } : { state: 'failed', error: result.error });
    });
    return () => {
      live = false;
    };
  }, [requests, trimmed]);

  return found;
}
