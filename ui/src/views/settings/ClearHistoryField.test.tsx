import { act, cleanup, fireEvent, render, screen } from '@testing-library/preact';
import { afterEach, describe, expect, it } from 'vitest';
import { installFakeHost } from '../../../tests/fakeHost.mjs';
import { ClearHistoryField } from './ClearHistoryField';

afterEach(() => {
  cleanup();
  window.__fakeHost?.uninstall();
});

const settle = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));

describe('Clear history', () => {
  it.each([
    ['the host cleared it', { value: null }, 'History cleared'],
    ['the host could not', { error: 'the history file cannot be rebuilt: disk full' }, 'History not cleared: the history file cannot be rebuilt: disk full'],
  ])('asks first, then says how it went: %s', async (_, outcome, said) => {
    const host = installFakeHost({ answers: { history_clear: outcome } });
    render(<ClearHistoryField />);
    fireEvent.click(screen.getByRole('button', { name: 'Clear history…' }));
    expect(host.callsOf('history_clear')).toEqual([]);
    const confirm = screen.getByRole('button', { name: 'Clear history' });
    await settle();
    expect(document.activeElement).toBe(confirm);
    fireEvent.click(confirm);
    await settle();
    expect(host.callsOf('history_clear')).toEqual([{}]);
    expect(screen.getByRole('status').textContent).toBe(said);
  });

  it('Escape and "Keep history" step back without clearing', () => {
    const host = installFakeHost({ answers: { history_clear: { value: null } } });
    render(<ClearHistoryField />);
    fireEvent.click(screen.getByRole('button', { name: 'Clear history…' }));
    fireEvent.keyDown(screen.getByRole('button', { name: 'Clear history' }), { key: 'Escape' });
    fireEvent.click(screen.getByRole('button', { name: 'Clear history…' }));
    fireEvent.click(screen.getByRole('button', { name: 'Keep history' }));
    expect(screen.getByRole('button', { name: 'Clear history…' })).toBeTruthy();
    expect(host.callsOf('history_clear')).toEqual([]);
  });
});
