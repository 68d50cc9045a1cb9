// Calls the host's commands: the promise resolves with the command's result
// or rejects with its error text.
import { hostIpc, NO_HOST_ERROR } from './host';

export function invoke<T = unknown>(name: string, args: Record<string, unknown> = {}): Promise<T> {
  const ipc = hostIpc();
  if (!ipc) return Promise.reject(NO_HOST_ERROR);
  return ipc.invoke(name, args) as Promise<T>;
}
