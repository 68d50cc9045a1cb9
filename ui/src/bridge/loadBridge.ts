// Loads the command and event client modules on demand. When they cannot be
// loaded, every command fails and listening registers nothing, so callers
// treat a missing host like any other failure.
import type { EventCallback, UnlistenFn } from './event';

export interface Bridge {
  invoke<T = unknown>(name: string, args?: Record<string, unknown>): Promise<T>;
  listen<T = unknown>(event: string, handler: EventCallback<T>): Promise<UnlistenFn>;
}

const unavailable: Bridge = {
  invoke: () => Promise.reject('the host bridge could not be loaded'),
  listen: async () => async () => {},
};

export async function loadBridge(): Promise<Bridge> {
  try {
    const [core, event] = await Promise.all([import('./core'), import('./event')]);
    return { invoke: core.invoke, listen: event.listen };
  } catch {
    return unavailable;
  }
}
