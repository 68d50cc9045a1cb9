// For tests on a fake clock that still talk to a real (loopback) service:
// Node's setImmediate is left real, so waiting on it lets I/O and renders run
// without moving the fake clock. The document's own types do not know it.
import { act } from '@testing-library/preact';
import { vi } from 'vitest';

const node = globalThis as unknown as { setImmediate: (callback: () => void) => unknown };

/** Lets real I/O and renders run until `done` holds. */
export async function settle(done: () => boolean = () => true): Promise<void> {
  for (let turn = 0; turn < 500; turn += 1) {
    await act(() => new Promise<void>((resolve) => node.setImmediate(resolve)));
    if (done()) return;
  }
  throw new Error('never settled');
}

export function advance(ms: number): Promise<void> {
  return act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}
