import { useEffect, useLayoutEffect, useRef } from 'preact/hooks';
import { listenToHost, type HostUnlisten } from './door';

/**
 * Listens to one of the host's events while the component is mounted and
 * hands each payload to the latest `handler`, so a handler that closes over
 * props never needs a new registration. The registration is made once per
 * event name; when the component leaves before the host has confirmed it,
 * it is undone as soon as it is. A registration the host refuses (or a page
 * without a host) leaves the event unheard: there is nothing more to do.
 */
export function useHostEvent<T = unknown>(event: string, handler: (payload: T) => void): void {
  const handlerRef = useRef(handler);
  useLayoutEffect(() => {
    handlerRef.current = handler;
  });

  useEffect(() => {
    let left = false;
    let unlisten: HostUnlisten | null = null;
    void listenToHost<T>(event, ({ payload }) => {
      if (!left) handlerRef.current(payload);
    }).then((listening) => {
      if (!listening.ok) return;
      if (left) void listening.value();
      else unlisten = listening.value;
    });
    return () => {
      left = true;
      if (unlisten) void unlisten();
    };
  }, [event]);
}
