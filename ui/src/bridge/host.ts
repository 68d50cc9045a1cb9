// The host's half of the bridge, injected into the page before any script
// runs. Absent when the document runs outside the program (a plain browser).

export interface HostEvent<T = unknown> {
  event: string;
  id: number;
  payload: T;
}

export interface QuorixIpc {
  invoke(name: string, args?: Record<string, unknown>): Promise<unknown>;
  registerListener(handler: (event: HostEvent) => void): number;
  unregisterListener(id: number): void;
}

declare global {
  interface Window {
    __QUORIX_IPC__?: QuorixIpc;
  }
}

export const NO_HOST_ERROR = 'Quorix Desktop is not running this page: no host to call';

export function hostIpc(): QuorixIpc | undefined {
  return typeof window === 'undefined' ? undefined : window.__QUORIX_IPC__;
}
