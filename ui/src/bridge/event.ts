// Listens to events the host emits (the tray's "tray://ask" and siblings).
import { hostIpc, NO_HOST_ERROR, type HostEvent } from './host';

export type EventCallback<T> = (event: HostEvent<T>) => void;

// Stops delivery at once; the host is told afterwards, and a failure to tell
// it is reported through the promise.
export type UnlistenFn = () => Promise<void>;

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
