import { act, cleanup, fireEvent, render, screen } from '@testing-library/preact';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeHost } from '../../../tests/fakeHost.mjs';
import type { ConfigObject } from '../../model';
import { SettingsView } from './SettingsView';

const Failing = [
  { name: 'Address', ok: true, detail: 'https://memory.example.com (asks GET https://memory.example.com/health)' },
  { name: 'Proxy', ok: true, detail: 'none: a direct connection (nothing configured)' },
  { name: 'Name lookup', ok: true, detail: 'memory.example.com: 192.0.2.7' },
  { name: 'Connection', ok: true, detail: 'connected to 192.0.2.7 port 443 in 9 ms' },
  { name: 'TLS', ok: false, detail: 'not trusted: expired — TLSv1.3; subject CN = memory.example.com' },
  { name: 'GET /health', ok: null, detail: 'not reached' },
];

const WithKeys: ConfigObject = { api_url: 'https://memory.example.com', anthropic_key: 'sk-ant-KEEPME-OUT', openai_key: 'sk-openai-KEEPME-OUT', auth_token: 'token-KEEPME-OUT' };

function renderSettings(config: ConfigObject) {
  render(
    <SettingsView
      config={config}
      apiBase="http://127.0.0.1:9"
      tenantId="t-1"
      connectorStates={{}}
      loadFailure={null}
      onSave={(fields) => Promise.resolve({ config: fields, saved: { ok: true, value: null } })}
      onManageConnectors={() => {}}
      onReset={() => Promise.resolve({ ok: true, value: null })}
    />,
  );
}

async function flush() {
  await act(async () => {
    for (let i = 0; i < 5; i++) await vi.advanceTimersByTimeAsync(0);
  });
}

const announcements = () => [...document.querySelectorAll('[role="status"]')].map((region) => region.textContent).join(' | ');

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('Check connection', () => {
  it('asks the host about the saved address, or the one typed', async () => {
    const host = installFakeHost();
    try {
      renderSettings({ api_url: 'https://memory.example.com' });
      fireEvent.click(screen.getByRole('button', { name: 'Check connection' }));
      await flush();
      fireEvent.input(screen.getByLabelText('Service address'), { target: { value: 'https://other.example.com' } });
      fireEvent.click(screen.getByRole('button', { name: 'Check connection' }));
      await flush();
      expect(host.callsOf('check_connection')).toEqual([{ saved: true }, { address: 'https://other.example.com', saved: false }]);
    } finally {
      host.uninstall();
    }
  });

  it('shows each step with its mark, announces where it stopped, and copies a report without keys', async () => {
    const host = installFakeHost({ answers: { check_connection: { value: Failing } } });
    const writeText = vi.fn<(text: string) => Promise<void>>(() => Promise.resolve());
    Object.defineProperty(navigator, 'clipboard', { value: { writeText }, configurable: true });
    try {
      renderSettings(WithKeys);
      fireEvent.click(screen.getByRole('button', { name: 'Check connection' }));
      await flush();
      const rows = [...screen.getByRole('list', { name: 'Connection check' }).querySelectorAll('li')];
      expect(rows.map((row) => [row.dataset.stepOk, row.textContent])).toEqual([
        ['true', `✓Address: passed.${Failing[0].detail}`],
        ['true', `✓Proxy: passed.${Failing[1].detail}`],
        ['true', `✓Name lookup: passed.${Failing[2].detail}`],
        ['true', `✓Connection: passed.${Failing[3].detail}`],
        ['false', `✗TLS: failed.${Failing[4].detail}`],
        ['null', '–GET /health: not reached.not reached'],
      ]);
      expect(announcements()).toContain(`Connection check finished. Stopped at TLS: ${Failing[4].detail}`);

      fireEvent.click(screen.getByRole('button', { name: 'Copy report' }));
      await flush();
      expect(writeText).toHaveBeenCalledTimes(1);
      const report = writeText.mock.calls[0][0];
      expect(report).toContain('✗ TLS: not trusted: expired');
      expect(report).not.toMatch(/KEEPME/);
      expect(announcements()).toContain('Report copied');
    } finally {
      host.uninstall();
      Reflect.deleteProperty(navigator, 'clipboard');
    }
  });

  it('says so when the host cannot run the check', async () => {
    const host = installFakeHost({ answers: { check_connection: { error: 'command check_connection not found' } } });
    try {
      renderSettings({});
      fireEvent.click(screen.getByRole('button', { name: 'Check connection' }));
      await flush();
      expect(announcements()).toContain('The connection check could not run: command check_connection not found');
    } finally {
      host.uninstall();
    }
  });
});
