import { useEffect, useLayoutEffect, useRef } from 'preact/hooks';
import { AskRequestEvent, readAskRequest, takeAskRequest, useHostEvent, type AskRequest } from '../api';

/**
 * The host's requests to open Ask (`--ask`, the global shortcut). One that
 * arrives before the shell has booted waits for it, and so does the one the
 * host kept from before the page listened (taken once at boot): the boot's
 * routing would otherwise replace the view it opened.
 */
export function useAskRequests(booted: boolean, open: (request: AskRequest) => void) {
  const openRef = useRef(open);
  const waitingRef = useRef<AskRequest | null>(null);
  useLayoutEffect(() => {
    openRef.current = open;
  });

  useHostEvent(AskRequestEvent, (payload) => {
    const request = readAskRequest(payload);
    if (booted) open(request);
    else waitingRef.current = request;
  });

  useEffect(() => {
    if (!booted) return;
    void (async () => {
      const kept = await takeAskRequest();
      // The latest word wins: one heard while booting is newer than the kept one.
      const request = waitingRef.current ?? (kept.ok ? kept.value : null);
      waitingRef.current = null;
      if (request) openRef.current(request);
    })();
  }, [booted]);
}
