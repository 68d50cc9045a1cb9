// The briefing notice as the shell runs it, against the fake host: a
// briefing counts as told only once a notification service took its notice;
// one nobody saw is tried again at the next check, unless the user has opened
// Briefing meanwhile; the request is bounded like Briefing's own; showing
// Briefing tells the host, which stops asking for attention.
import { act, cleanup, render } from '@testing-library/preact';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeHost, type FakeHost } from '../../tests/fakeHost.mjs';
import { briefingKey } from '../format/briefingKey';
import { BriefingNoticeClickedEvent } from '../host/door';
import { readBriefing } from '../services/readers';
import { BriefingTimeoutMs } from '../views/briefing/useLatestBriefing';
import { BriefingCheckMs, useBriefingNotice } from './useBriefingNotice';

const Api = 'http://127.0.0.1:9000';
const Briefing = { title: 'Morning Briefing', sections: { what_happened: ['Slab poured.'], needs_attention: [{ text: 'Invoice overdue', urgency: 'high' }] } };
const Key = briefingKey(readBriefing(Briefing)!);
const Reply = { value: { kind: 'reply', status: 200, head_ms: 4, body: Briefing } };

function Notice({ briefingShown = false }: { briefingShown?: boolean }) {
  useBriefingNotice(Api, 'tenant-a', true, briefingShown);
  return null;
}

async function settle() {
  await act(async () => {
    for (let i = 0; i < 10; i++) await vi.advanceTimersByTimeAsync(0);
  });
}

let host: FakeHost;
const started = (delivery: object) => {
  host = installFakeHost({ answers: { http_exchange: Reply, notify_briefing_ready: { value: delivery }, briefing_opened: { value: null } } });
};

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  cleanup();
  window.__fakeHost?.uninstall();
  vi.useRealTimers();
});

describe('the briefing notice', () => {
  it('asks for the briefing with Briefing’s own time-out and notifies before it keeps the key', async () => {
    started({ delivered: true });
    render(<Notice />);
    await settle();
    const [request] = host.callsOf('http_exchange');
    expect(request).toMatchObject({ url: `${Api}/compiler/artifacts/latest?tenant_id=tenant-a`, method: 'GET', timeout_ms: BriefingTimeoutMs });
    expect(host.callsOf('notify_briefing_ready')).toEqual([{ attention: 1 }]);
    const order = host.calls.map((call) => call.name).filter((name) => name === 'notify_briefing_ready' || name === 'save_preferences');
    expect(order).toEqual(['notify_briefing_ready', 'save_preferences']);
    expect(host.preferences().seen_briefing).toBe(Key);
  });

  it.each([
    ['no notification service', { answers: { notify_briefing_ready: { value: { delivered: false, reason: 'no-service' } } } }],
    ['a refusing service', { answers: { notify_briefing_ready: { value: { delivered: false, reason: 'refused' } } } }],
    ['a host that fails the call', { answers: { notify_briefing_ready: { error: 'command notify_briefing_ready not found' } } }],
  ])('with %s keeps no key and tries again at the next check', async (_, { answers }) => {
    host = installFakeHost({ answers: { http_exchange: Reply, ...answers } });
    render(<Notice />);
    await settle();
    expect(host.callsOf('notify_briefing_ready')).toHaveLength(1);
    expect(host.preferences().seen_briefing).toBe('');
    await act(async () => {
      await vi.advanceTimersByTimeAsync(BriefingCheckMs);
    });
    await settle();
    expect(host.callsOf('notify_briefing_ready')).toHaveLength(2);
    expect(host.preferences().seen_briefing).toBe('');
  });

  it('tells the host when Briefing is shown, and keeps the key of a briefing whose notice nobody saw', async () => {
    started({ delivered: false, reason: 'no-service' });
    const { rerender } = render(<Notice />);
    await settle();
    expect(host.callsOf('briefing_opened')).toHaveLength(0);
    rerender(<Notice briefingShown />);
    await settle();
    expect(host.callsOf('briefing_opened')).toHaveLength(1);
    expect(host.preferences().seen_briefing).toBe(Key);
    // Already on Briefing, the host's word that it opened it is told again.
    await act(() => host.emit(BriefingNoticeClickedEvent));
    await settle();
    expect(host.callsOf('briefing_opened')).toHaveLength(2);
    await act(async () => {
      await vi.advanceTimersByTimeAsync(BriefingCheckMs);
    });
    await settle();
    expect(host.callsOf('notify_briefing_ready')).toHaveLength(1);
  });
});
