import { act, cleanup, render } from '@testing-library/preact';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { installFakeHost, type FakeHostOptions } from '../../tests/fakeHost.mjs';
import { useHostEvent } from './useHostEvent';

function Listener({ event = 'tray://ask', onEvent }: { event?: string; onEvent: (payload: unknown) => void }) {
  useHostEvent(event, onEvent);
  return null;
}

/** Lets the fake host's answers and the hook's follow-ups run. */
const settle = () => act(() => new Promise<void>((resolve) => setTimeout(resolve, 0)));

afterEach(() => {
  cleanup();
  window.__fakeHost?.uninstall();
});

describe('useHostEvent', () => {
  it('registers once however often the component renders, and hands each payload to the latest handler', async () => {
    const host = installFakeHost();
    const first = vi.fn();
    const latest = vi.fn();
    const view = render(<Listener onEvent={first} />);
    await settle();
    view.rerender(<Listener onEvent={latest} />);
    await settle();

    await act(() => host.emit('tray://ask', { n: 1 }));
    expect(first).not.toHaveBeenCalled();
    expect(latest).toHaveBeenCalledWith({ n: 1 });
    expect(host.callsOf('plugin:event|listen')).toHaveLength(1);
  });

  it('removes the listener when the component leaves, and tells the host', async () => {
    const host = installFakeHost();
    const handler = vi.fn();
    const view = render(<Listener onEvent={handler} />);
    await settle();
    view.unmount();
    await settle();

    host.emit('tray://ask');
    expect(handler).not.toHaveBeenCalled();
    expect(host.listenerCount('tray://ask')).toBe(0);
    expect(host.callsOf('plugin:event|unlisten')).toEqual([{ event: 'tray://ask', eventId: 1 }]);
  });

  it('undoes a registration the host confirms only after the component has left', async () => {
    const host = installFakeHost({ held: ['plugin:event|listen'] });
    const handler = vi.fn();
    const view = render(<Listener onEvent={handler} />);
    await settle();
    view.unmount();
    // The host takes the registration, and an event reaches the page before
    // the host's answer does: the component has gone, so it is not handed on.
    host.release('plugin:event|listen');
    host.emit('tray://ask');
    await settle();

    expect(handler).not.toHaveBeenCalled();
    expect(host.handlerCount()).toBe(0);
    expect(host.callsOf('plugin:event|unlisten')).toEqual([{ event: 'tray://ask', eventId: 1 }]);
  });

  it('moves to a new event name: the old listener goes, the new one comes', async () => {
    const host = installFakeHost();
    const handler = vi.fn();
    const view = render(<Listener event="tray://ask" onEvent={handler} />);
    await settle();
    view.rerender(<Listener event="tray://briefing" onEvent={handler} />);
    await settle();

    expect(host.listenerCount('tray://ask')).toBe(0);
    expect(host.listenerCount('tray://briefing')).toBe(1);
    await act(() => host.emit('tray://briefing', 'b'));
    expect(handler).toHaveBeenCalledWith('b');
  });

  it.each<[string, FakeHostOptions | null]>([
    ['a refused registration', { answers: { 'plugin:event|listen': { error: 'plugin:event|listen not allowed' } } }],
    ['a page without a host', null],
  ])('%s leaves nothing behind and throws nothing', async (_, options) => {
    const host = options ? installFakeHost(options) : null;
    const view = render(<Listener onEvent={() => {}} />);
    await settle();
    view.unmount();
    await settle();
    expect(host?.handlerCount() ?? 0).toBe(0);
    expect(host?.callsOf('plugin:event|unlisten') ?? []).toEqual([]);
  });
});
