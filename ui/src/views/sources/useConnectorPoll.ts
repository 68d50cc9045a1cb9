import { useCallback, useEffect, useRef } from 'preact/hooks';
import { ConnectorSlugs, type ConnectorSourceId, type ConnectorStatus } from '../../services/readers';
import { getConnectorStatus } from '../../services/memoryService';
import type { ApiResult } from '../../services/http';

export const PollMs = 30_000;
export const SignInPollMs = 3_000;
export const StatusTimeoutMs = 5_000;

const PolledSources = Object.keys(ConnectorSlugs) as ConnectorSourceId[];

/** Both sources' answers of one poll, in catalogue order. */
export type PollResults = ReadonlyArray<readonly [ConnectorSourceId, ApiResult<ConnectorStatus>]>;

/**
 * Polls the status of both slugged sources together, at once and then every
 * 30 s, or every 3 s while a sign-in is pending; each change of the pending
 * sign-in starts the schedule again with a poll at once. `apply` gets both
 * answers together once both have ended. Polls may overlap and are applied as
 * they end; after the view is left nothing more is applied. Returns a poll
 * that can be asked for at any time.
 */
export function useConnectorPoll(
  apiBase: string,
  tenantId: string,
  pendingSignIn: string | null,
  apply: (results: PollResults) => void,
): () => Promise<void> {
  const applyRef = useRef(apply);
  useEffect(() => {
    applyRef.current = apply;
  }, [apply]);

  const shownRef = useRef(true);
  useEffect(() => {
    shownRef.current = true;
    return () => {
      shownRef.current = false;
    };
  }, []);

  const poll = useCallback(async () => {
    const results = await Promise.all(
      PolledSources.map(
        async (id) => [id, await getConnectorStatus({ apiBase, tenantId }, ConnectorSlugs[id], { timeoutMs: StatusTimeoutMs })] as const,
      ),
    );
    if (shownRef.current) applyRef.current(results);
  }, [apiBase, tenantId]);

  useEffect(() => {
    void poll();
    const timer = setInterval(() => void poll(), pendingSignIn === null ? PollMs : SignInPollMs);
    return () => clearInterval(timer);
  }, [poll, pendingSignIn]);

  return poll;
}
