import { afterEach, describe, expect, it } from 'vitest';
import { installFakeHost } from '../../tests/fakeHost.mjs';
import { hostPresent, invoke, listen, openDialog, openWithDefaultHandler } from '.';

afterEach(() => {
  window.__fakeHost?.uninstall();
});

describe('outside the program', () => {
  it('every call fails and listen registers nothing', async () => {
    expect(hostPresent()).toBe(false);
    await expect(invoke('load_config')).rejects.toMatch(/no host/);
    await expect(listen('tray://ask', () => {})).rejects.toMatch(/no host/);
    await expect(openDialog({ directory: true })).rejects.toMatch(/no host/);
    await expect(openWithDefaultHandler('https://example.com')).rejects.toMatch(/no host/);
  });
});

describe('inside the program', () => {
  it('invoke passes the name and arguments and settles with the host', async () => {
    const host = installFakeHost({ answers: { get_app_version: { value: '0.3.0' } } });
    expect(hostPresent()).toBe(true);
    await expect(invoke('get_app_version')).resolves.toBe('0.3.0');
    await expect(invoke('nope', { a: 1 })).rejects.toBe('command nope not found');
    expect(host.calls).toEqual([
      { name: 'get_app_version', args: {} },
      { name: 'nope', args: { a: 1 } },
    ]);
  });

  it('the folder picker and the default handler send their commands', async () => {
    const host = installFakeHost({ answers: { 'plugin:dialog|open': { value: ['/a', '/b'] }, 'plugin:shell|open': { value: null } } });
    await expect(openDialog({ directory: true, multiple: true, title: 'Pick' })).resolves.toEqual(['/a', '/b']);
    await openWithDefaultHandler('https://example.com/auth');
    expect(host.calls).toEqual([
      { name: 'plugin:dialog|open', args: { options: { directory: true, multiple: true, title: 'Pick' } } },
      { name: 'plugin:shell|open', args: { path: 'https://example.com/auth' } },
    ]);
  });

  it('listen delivers events until unlisten, which tells the host once', async () => {
    const host = installFakeHost();
    const received: unknown[] = [];
    const unlisten = await listen<string>('tray://ask', (e) => received.push(e.payload));
    expect(host.calls).toEqual([{ name: 'plugin:event|listen', args: { event: 'tray://ask', handler: 1 } }]);
    host.emit('tray://ask', 'first');
    await unlisten();
    await unlisten();
    host.emit('tray://ask', 'second');
    expect(received).toEqual(['first']);
    expect(host.calls.slice(1)).toEqual([{ name: 'plugin:event|unlisten', args: { event: 'tray://ask', eventId: 1 } }]);
    expect(host.listenerCount('tray://ask')).toBe(0);
  });

  it('a refused registration leaves no handler behind', async () => {
    const host = installFakeHost({ answers: { 'plugin:event|listen': { error: 'plugin:event|listen not allowed' } } });
    await expect(listen('tray://ask', () => {})).rejects.toMatch(/not allowed/);
    expect(host.handlerCount()).toBe(0);
  });
});
