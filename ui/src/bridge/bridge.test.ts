import { afterEach, describe, expect, it, vi } from 'vitest';
import type { HostEvent, QuorixIpc } from './host';

// A stand-in for the host's injected bridge, recording every call.
function installFakeHost(answer: (name: string, args: Record<string, unknown>) => unknown) {
  const handlers = new Map<number, (event: HostEvent) => void>();
  let next = 1;
  const calls: Array<[string, Record<string, unknown>]> = [];
  const ipc: QuorixIpc = {
    invoke: vi.fn(async (name: string, args: Record<string, unknown> = {}) => {
      calls.push([name, args]);
      return answer(name, args);
    }),
    registerListener: (handler) => {
      handlers.set(next, handler);
      return next++;
    },
    unregisterListener: (id) => void handlers.delete(id),
  };
  window.__QUORIX_IPC__ = ipc;
  const emit = (event: string, payload: unknown) => {
    for (const [id, handler] of handlers) handler({ event, id, payload });
  };
  return { calls, handlers, emit };
}

afterEach(() => {
  delete window.__QUORIX_IPC__;
});

describe('outside the program', () => {
  it('every call fails and listen registers nothing', async () => {
    const { invoke } = await import('./core');
    const { listen } = await import('./event');
    const dialog = await import('./dialog');
    const shell = await import('./shell');
    await expect(invoke('load_config')).rejects.toMatch(/no host/);
    await expect(listen('tray://ask', () => {})).rejects.toMatch(/no host/);
    await expect(dialog.open({ directory: true })).rejects.toMatch(/no host/);
    await expect(shell.open('https://example.com')).rejects.toMatch(/no host/);
  });
});

describe('inside the program', () => {
  it('invoke passes the name and arguments and settles with the host', async () => {
    const host = installFakeHost((name) => {
      if (name === 'get_app_version') return '0.3.0';
      throw 'command nope not found';
    });
    const { invoke } = await import('./core');
    await expect(invoke('get_app_version')).resolves.toBe('0.3.0');
    await expect(invoke('nope', { a: 1 })).rejects.toBe('command nope not found');
    expect(host.calls).toEqual([
      ['get_app_version', {}],
      ['nope', { a: 1 }],
    ]);
  });

  it('the dialog and shell modules send their operations', async () => {
    const host = installFakeHost((name) => (name === 'plugin:dialog|open' ? ['/a', '/b'] : null));
    const dialog = await import('./dialog');
    const shell = await import('./shell');
    await expect(dialog.open({ directory: true, multiple: true, title: 'Pick' })).resolves.toEqual(['/a', '/b']);
    await shell.open('https://example.com/auth');
    expect(host.calls).toEqual([
      ['plugin:dialog|open', { options: { directory: true, multiple: true, title: 'Pick' } }],
      ['plugin:shell|open', { path: 'https://example.com/auth' }],
    ]);
  });

  it('listen delivers events until unlisten, which tells the host once', async () => {
    const host = installFakeHost(() => null);
    const { listen } = await import('./event');
    const received: unknown[] = [];
    const unlisten = await listen<string>('tray://ask', (e) => received.push(e.payload));
    expect(host.calls).toEqual([['plugin:event|listen', { event: 'tray://ask', handler: 1 }]]);
    host.emit('tray://ask', 'first');
    await unlisten();
    await unlisten();
    host.emit('tray://ask', 'second');
    expect(received).toEqual(['first']);
    expect(host.calls.slice(1)).toEqual([['plugin:event|unlisten', { event: 'tray://ask', eventId: 1 }]]);
  });

  it('a refused registration leaves no handler behind', async () => {
    const host = installFakeHost(() => {
      throw 'plugin:event|listen not allowed';
    });
    const { listen } = await import('./event');
    await expect(listen('tray://ask', () => {})).rejects.toMatch(/not allowed/);
    expect(host.handlers.size).toBe(0);
  });
});
