// Opens a web, mail or phone address with the system's default handler.
import { invoke } from './core';

export function open(address: string): Promise<void> {
  return invoke<void>('plugin:shell|open', { path: address });
}
