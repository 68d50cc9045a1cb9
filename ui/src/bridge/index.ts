// The page's side of the bridge: calls to the host's commands and the
// events it sends. The host injects its half, window.__QUORIX_IPC__, before
// any script runs; outside the program (a plain browser) it is absent and
// every call fails with NO_HOST_ERROR. Failures carry the host's error text,
// a string, as the host sent it: host/door.ts turns them into values.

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

function hostIpc(): QuorixIpc | undefined {
  return typeof window === 'undefined' ? undefined : window.__QUORIX_IPC__;
}

/** True when the program runs this page, so its commands can be called. */
export function hostPresent(): boolean {
  return hostIpc() !== undefined;
}

/** Calls one of the host's commands: resolves with its result, rejects with its error text. */
export function invoke<T = unknown>(name: string, args: Record<string, unknown> = {}): Promise<T> {
  const ipc = hostIpc();
  if (!ipc) return Promise.reject(NO_HOST_ERROR);
  return ipc.invoke(name, args) as Promise<T>;
}

export type EventCallback<T> = (event: HostEvent<T>) => void;

// Stops delivery at once; the host is told afterwards, and a failure to tell
// it is reported through the promise.
export type UnlistenFn = () => Promise<void>;

/** Listens to an event the host emits (the tray's "tray://ask" and siblings). */
export async function listen<T = unknown>(event: string, handler: EventCallback<T>): Promise<UnlistenFn> {
  const ipc = hostIpc();
  if (!ipc) throw NO_HOST_ERROR;
  const id = ipc.registerListener(handler as EventCallback<unknown>);
  try {
    await ipc.invoke('plugin:event|listen', { event, handler: id });
  } catch (error) {
    ipc.unregisterListener(id);
    throw error;
  }
  let removed = false;
  return async () => {
    if (removed) return;
    removed = true;
    ipc.unregisterListener(id);
    await ipc.invoke('plugin:event|unlisten', { event, eventId: id });
  };
}

export interface OpenDialogOptions {
  directory?: boolean;
  multiple?: boolean;
  title?: string;
}

/** The native file or folder picker: null when the user cancels; one path, or a list with `multiple`. */
export function openDialog(options: OpenDialogOptions = {}): Promise<string | string[] | null> {
  return invoke<string | string[] | null>('plugin:dialog|open', { options });
}

/** Opens a web, mail or phone address with the system's default handler. */
export function openWithDefaultHandler(address: string): Promise<void> {
  return invoke<void>('plugin:shell|open', { path: address });
}
