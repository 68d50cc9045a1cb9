import { useEffect, useLayoutEffect, useRef } from 'preact/hooks';
import { AskRequestEvent, readAskRequest, takeAskRequest, type AskRequest } from '../host/door';
import { useHostEvent } from '../host/useHostEvent';

/** The most requests the host keeps from before the page listened. */
const MaxKeptRequests = 32;

/**
 * The host's requests to open Ask (`--ask`, the global shortcut), each handed
 * to `open` in the order they came. Those that arrive before the shell has
 * booted wait for it, and so do the ones the host kept from before the page
 * listened (taken at boot, oldest first): the boot's routing would otherwise
 * replace the view they opened. Requests heard while the kept ones are still
 * being taken came after them, so they wait until all of those are handed on.
 */
export function useAskRequests(booted: boolean, open: (request: AskRequest) => void) {
  const openRef = useRef(open);
  const waitingRef = useRef<AskRequest[]>([]);
  // Set once the kept requests have all been taken and handed on; a request
  // heard before that came after them and waits its turn.
  const takenRef = useRef(false);
  useLayoutEffect(() => {
    openRef.current = open;
  });

  useHostEvent(AskRequestEvent, (payload) => {
    const request = readAskRequest(payload);
    if (takenRef.current) open(request);
    else waitingRef.current.push(request);
  });

  useEffect(() => {
    if (!booted) return;
    void (async () => {
      // The kept ones came first; the host hands them out one by one until
      // none is left (and keeps no more than MaxKeptRequests).
      const kept: AskRequest[] = [];
      while (kept.length < MaxKeptRequests) {
        const taken = await takeAskRequest();
        if (!taken.ok || taken.value === null) break;
        kept.push(taken.value);
      }
      const heard = waitingRef.current;
      waitingRef.current = [];
      for (const request of [...kept, ...heard]) openRef.current(request);
      takenRef.current = true;
    })();
  }, [booted]);
}
