import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/preact';
import { afterEach, describe, expect, it } from 'vitest';
import { installFakeHost, type FakeHost } from '../../../tests/fakeHost.mjs';
import { AppearanceField } from './AppearanceField';

let host: FakeHost | undefined;
afterEach(() => {
  cleanup();
  host?.uninstall();
});

const pressed = () =>
  screen
    .getAllByRole('button')
    .filter((chip) => chip.getAttribute('aria-pressed') === 'true')
    .map((chip) => chip.firstElementChild?.textContent);

describe('"Appearance" in Settings', () => {
  it('shows the choice the host keeps, and keeps a new one at once', async () => {
    host = installFakeHost({ preferences: { appearance: 'dark' } });
    render(<AppearanceField />);
    screen.getByRole('group', { name: 'Appearance' });
    await waitFor(() => expect(pressed()).toEqual(['Dark']));
    fireEvent.click(screen.getByRole('button', { name: /^Light/ }));
    expect(pressed()).toEqual(['Light']);
    await waitFor(() => expect(host?.callsOf('save_preferences')).toEqual([{ changes: { appearance: 'light' } }]));
    expect(pressed()).toEqual(['Light']);
  });

  it('a choice that could not be kept comes back and says why', async () => {
    host = installFakeHost({ answers: { save_preferences: { error: 'settings.json: Read-only file system' } } });
    render(<AppearanceField />);
    await waitFor(() => expect(pressed()).toEqual(['As the desktop']));
    fireEvent.click(screen.getByRole('button', { name: /^Dark/ }));
    await waitFor(() => expect(screen.getByRole('alert').textContent).toBe("Couldn't save this choice: settings.json: Read-only file system."));
    expect(pressed()).toEqual(['As the desktop']);
  });
});
