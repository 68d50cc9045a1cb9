import { useEffect, useLayoutEffect, useRef } from 'preact/hooks';
import { AskRequestEvent, listenToHost, readAskRequest, takeAskRequest, type AskRequest, type HostUnlisten } from '../api';

/**
 * The host's requests to open Ask (`--ask`, the global shortcut). One that
 * arrives before the shell has booted waits for it, and so does the one the
 * host kept from before the page listened (taken once at boot): the boot's
 * routing would otherwise replace the view it opened.
 */
export function useAskRequests(booted: boolean, open: (request: AskRequest) => void) {
  const openRef = useRef(open);
  const bootedRef = useRef(booted);
  const waitingRef = useRef<AskRequest | null>(null);
  useLayoutEffect(() => {
    openRef.current = open;
    bootedRef.current = booted;
  });

  useEffect(() => {
    const registered: HostUnlisten[] = [];
    let removed = false;
    void (async () => {
      const listening = await listenToHost(AskRequestEvent, ({ payload }) => {
        const request = readAskRequest(payload);
        if (bootedRef.current) openRef.current(request);
        else waitingRef.current = request;
      });
      if (!listening.ok) return;
      // The removal overtook the registration: undo it now.
      if (removed) void listening.value();
      else registered.push(listening.value);
    })();
    return () => {
      removed = true;
      registered.splice(0).forEach((unlisten) => void unlisten());
    };
  }, []);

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
