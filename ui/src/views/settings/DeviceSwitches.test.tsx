import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/preact';
import { afterEach, describe, expect, it } from 'vitest';
import { installFakeHost, type FakeHost } from '../../../tests/fakeHost.mjs';
import { DeviceSwitches } from './DeviceSwitches';

let host: FakeHost | undefined;
afterEach(() => {
  cleanup();
  host?.uninstall();
});

describe('the device switches in Settings', () => {
  it.each([
    ['Start Quorix when I log in', 'set_login_item', { enabled: true }],
    ['Tell me when the morning briefing is ready', 'save_preferences', { changes: { briefing_notifications: false } }],
  ])('"%s" shows what the host keeps and keeps a change at once', async (label, command, sent) => {
    host = installFakeHost();
    render(<DeviceSwitches />);
    const toggle = screen.getByRole('switch', { name: label });
    const before = label.startsWith('Start') ? false : true;
    await waitFor(() => expect((toggle as HTMLInputElement).checked).toBe(before));
    fireEvent.click(toggle);
    await waitFor(() => expect(host?.callsOf(command)).toEqual([sent]));
    expect((toggle as HTMLInputElement).checked).toBe(!before);
  });

  it('a login item the desktop refuses comes back off and says why', async () => {
    host = installFakeHost({ answers: { set_login_item: { error: 'cannot start Quorix at login: Permission denied' } } });
    render(<DeviceSwitches />);
    const toggle = screen.getByRole('switch', { name: 'Start Quorix when I log in' });
    fireEvent.click(toggle);
    await waitFor(() => expect(screen.getAllByRole('alert').map((alert) => alert.textContent).join('')).toMatch(/Permission denied/));
    expect((toggle as HTMLInputElement).checked).toBe(false);
  });
});
