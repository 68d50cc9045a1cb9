import { act, cleanup, fireEvent, render, screen } from '@testing-library/preact';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeHost } from '../../../tests/fakeHost.mjs';
import type { ConfigObject, ConfigUpdate, ConnectorStates, HostResult } from '../../model';
import type { SettingsViewProps } from './props';
import { SettingsView } from './SettingsView';
import { EnglishTexts } from '../../texts/texts';
import { testResultOf } from './useServiceAddressCheck';
import { Palette } from '../../theme/palette';

const Saved: HostResult<null> = { ok: true, value: null };

function deferred<T>() {
  let resolve!: (value: T) => void;
  const promise = new Promise<T>((settle) => (resolve = settle));
  return { promise, resolve };
}

function renderSettings(props: Partial<SettingsViewProps> = {}) {
  const onSave = vi.fn((fields: ConfigObject): Promise<ConfigUpdate> => Promise.resolve({ config: fields, saved: Saved }));
  const onReset = vi.fn(() => Promise.resolve(Saved));
  const onManageConnectors = vi.fn();
  render(
    <SettingsView
      config={{}}
      apiBase="http://127.0.0.1:9"
      tenantId="t-1"
      connectorStates={{}}
      loadFailure={null}
      onSave={onSave}
      onManageConnectors={onManageConnectors}
      onReset={onReset}
      {...props}
    />,
  );
  return { onSave: (props.onSave as typeof onSave | undefined) ?? onSave, onReset, onManageConnectors };
}

const bar = () => document.querySelector<HTMLElement>('[data-shown]')!;
// The state is a polite status and a failure an alert: the bar's words are in one or the other.
const barText = () => [...bar().querySelectorAll('[role="status"], [role="alert"]')].map((region) => region.textContent).join('');
const barAlert = () => bar().querySelector('[role="alert"]')!.textContent;
const saveButton = () => screen.queryByRole('button', { name: 'Save changes' });
const nameInput = () => screen.getByLabelText<HTMLInputElement>('Workspace name');

async function flush() {
  await act(async () => {
    for (let i = 0; i < 5; i++) await vi.advanceTimersByTimeAsync(0);
  });
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('form', () => {
  it('fills a missing or empty field with its default and selects the "Quorix Cloud" chip', () => {
    renderSettings({ config: { api_url: '', workspace_name: 'Acme', anthropic_key: 'sk-ant-1' } });
    expect(screen.getByLabelText<HTMLInputElement>('Service address').value).toBe('http://localhost:8000');
    expect(nameInput().value).toBe('Acme');
    expect(screen.getByLabelText<HTMLInputElement>('Anthropic key').value).toBe('sk-ant-1');
    expect(screen.getByRole('button', { name: /Quorix Cloud/ }).getAttribute('aria-pressed')).toBe('true');
    expect(bar().dataset.shown).toBe('false');
  });

  it('a change and its undoing still leave "Unsaved changes"', () => {
    renderSettings({ config: { workspace_name: 'Acme' } });
    fireEvent.input(nameInput(), { target: { value: 'Acmex' } });
    fireEvent.input(nameInput(), { target: { value: 'Acme' } });
    expect(bar().dataset.shown).toBe('true');
    expect(barText()).toBe('Unsaved changes');
    expect(saveButton()).not.toBeNull();
  });

  it('a chip click selects the mode and makes the form dirty', () => {
    renderSettings({ config: { deployment_mode: 'hybrid' } });
    fireEvent.click(screen.getByRole('button', { name: /Fully Local/ }));
    expect(screen.getByRole('button', { name: /Fully Local/ }).getAttribute('aria-pressed')).toBe('true');
    expect(screen.getByRole('button', { name: /Private Workspace/ }).getAttribute('aria-pressed')).toBe('false');
    expect(bar().dataset.shown).toBe('true');
  });

  it('"Reveal keys" unmasks the key shown, stays so for the other provider\'s, and turns into "Hide keys"', () => {
    renderSettings();
    const type = (label: string) => screen.getByLabelText<HTMLInputElement>(label).type;
    expect(type('Anthropic key')).toBe('password');
    fireEvent.click(screen.getByRole('button', { name: 'Reveal keys' }));
    expect(type('Anthropic key')).toBe('text');
    fireEvent.click(screen.getByRole('radio', { name: 'OpenAI' }));
    expect(type('OpenAI key')).toBe('text');
    fireEvent.click(screen.getByRole('button', { name: 'Hide keys' }));
    expect(type('OpenAI key')).toBe('password');
  });
});

describe('save', () => {
  it('hands over the eight fields, shows "✓ Saved" without a button, and hides the bar 2.5 s later', async () => {
    const { onSave } = renderSettings({ config: { workspace_name: 'Acme', tenant_id: 't-1', onboarding_done: true } });
    fireEvent.input(nameInput(), { target: { value: 'Pellmar Works' } });
    fireEvent.click(saveButton()!);
    await flush();
    expect(onSave).toHaveBeenCalledWith({
      workspace_name: 'Pellmar Works',
      api_url: 'http://localhost:8000',
      deployment_mode: 'cloud',
      anthropic_key: '',
      openai_key: '',
      ai_provider: 'anthropic',
      local_ai_address: '',
      local_ai_model: '',
    });
    expect(barText()).toBe('✓ Saved');
    expect(saveButton()).toBeNull();
    await act(async () => {
      await vi.advanceTimersByTimeAsync(2_499);
    });
    expect(bar().dataset.shown).toBe('true');
    await act(async () => {
      await vi.advanceTimersByTimeAsync(1);
    });
    expect(bar().dataset.shown).toBe('false');
  });

  it('a failed save says so with the host\'s reason, in rose, and the form stays dirty until a save succeeds', async () => {
    const outcomes = [{ ok: false, error: 'config.json: no space left on device' } as const, Saved];
    const onSave = vi.fn((fields: ConfigObject) => Promise.resolve({ config: fields, saved: outcomes.shift()! }));
    renderSettings({ onSave });
    fireEvent.input(nameInput(), { target: { value: 'Acme' } });
    fireEvent.click(saveButton()!);
    await flush();
    expect(barText()).toBe('Save failed: config.json: no space left on device');
    expect(barAlert()).toBe('Save failed: config.json: no space left on device');
    expect(bar().style.borderColor).toBe(Palette.roseBd);
    expect(saveButton()).not.toBeNull();
    expect(bar().dataset.shown).toBe('true');

    fireEvent.click(saveButton()!);
    await flush();
    expect(barText()).toBe('✓ Saved');
    expect(barAlert()).toBe('');
  });

  it('a change made while the save is out stays unsaved', async () => {
    const pending = deferred<ConfigUpdate>();
    renderSettings({ onSave: () => pending.promise });
    fireEvent.input(nameInput(), { target: { value: 'A' } });
    fireEvent.click(saveButton()!);
    fireEvent.input(nameInput(), { target: { value: 'AB' } });
    pending.resolve({ config: {}, saved: Saved });
    await flush();
    expect(barText()).toBe('Unsaved changes');
    expect(saveButton()).not.toBeNull();
  });

  it('only the latest of two saves decides what the bar says', async () => {
    const first = deferred<ConfigUpdate>();
    const second = deferred<ConfigUpdate>();
    const replies = [first.promise, second.promise];
    renderSettings({ onSave: () => replies.shift()! });
    fireEvent.input(nameInput(), { target: { value: 'A' } });
    fireEvent.click(saveButton()!);
    fireEvent.click(saveButton()!);
    second.resolve({ config: {}, saved: Saved });
    await flush();
    first.resolve({ config: {}, saved: { ok: false, error: 'an older failure' } });
    await flush();
    expect(barText()).toBe('✓ Saved');
  });
});

describe('sources and the way out', () => {
  // What the rows say once the service answers: SourcesSection.test.tsx.
  it('shows connected sources with their last read, and "Soon" for the three to come whatever their state', () => {
    const connected = { connected: true, lastSync: '5m ago', errors: 0, lastError: null };
    const states: ConnectorStates = { google_drive: connected, slack: connected, onedrive: connected };
    renderSettings({ connectorStates: states });
    const rows = screen.getAllByRole('listitem').map((row) => row.textContent);
    expect(rows).toEqual([
      'Google Drivesynced 5m agoConnected',
      'GmailChecking…',
      'Local FoldersChecking…',
      'SlackSoon',
      'NotionSoon',
      'Microsoft 365Soon',
    ]);
  });

  it('"Reset Quorix Desktop" acts on the first click, and "Manage sources →" opens the sources', () => {
    const { onReset, onManageConnectors } = renderSettings();
    fireEvent.click(screen.getByRole('button', { name: 'Reset Quorix Desktop' }));
    expect(onReset).toHaveBeenCalledTimes(1);
    fireEvent.click(screen.getByRole('button', { name: 'Manage sources →' }));
    expect(onManageConnectors).toHaveBeenCalledTimes(1);
  });

  it('names why the stored settings could not be loaded', () => {
    renderSettings({ loadFailure: 'load_config answered with a list' });
    expect(screen.getByRole('note').textContent).toContain('(load_config answered with a list)');
  });

  it.each([
    [['anthropic_key', 'auth_token'], true],
    [[], false],
    [undefined, false],
  ])('keys the host could not read (%j) are said to be kept as they are', (unreadable, said) => {
    renderSettings({ config: unreadable === undefined ? {} : { unreadable_credentials: unreadable } });
    expect(screen.queryByText(/Your keyring is locked: keys are kept as they are/) !== null).toBe(said);
  });
});

describe('test result', () => {
  it.each([
    ['a version', { kind: 'ok', status: 200, value: { version: '1.4.2' } }, true, 'Connected — service 1.4.2'],
    ['no version', { kind: 'ok', status: 200, value: { version: null } }, true, 'Connected — service ready'],
    ['a refusal', { kind: 'status', status: 503 }, false, 'Service responded with 503'],
    ['a failure', { kind: 'failure', reason: 'not-json', message: 'Unexpected token' }, false, "Couldn't reach this address. Is the service running?"],
    ['a failure the host refused to send', { kind: 'failure', reason: 'refused-by-host', message: 'not an address the program may reach' }, false, "Couldn't reach this address. Is the service running?"],
    ['an untrusted certificate', { kind: 'failure', reason: 'certificate', message: 'certificate not trusted' }, false, "Couldn't reach this address: certificate not trusted."],
    ['an expired certificate, in the host\'s words', { kind: 'failure', reason: 'certificate', message: 'certificate expired.' }, false, "Couldn't reach this address: certificate expired."],
    ['a certificate failure without words', { kind: 'failure', reason: 'certificate', message: ' ' }, false, "Couldn't reach this address: certificate not trusted."],
    ['a proxy asking for a password', { kind: 'failure', reason: 'proxy-auth', message: 'the proxy asks for a password (407)' }, false, "Couldn't reach this address: the proxy asks for a password (407)."],
    ['a proxy that is down', { kind: 'failure', reason: 'proxy-unreachable', message: 'the proxy is not answering' }, false, "Couldn't reach this address: the proxy is not answering."],
    ['a proxy refusing the connection', { kind: 'failure', reason: 'proxy-refused', message: 'the proxy refused the connection' }, false, "Couldn't reach this address: the proxy refused the connection."],
  ] as const)('%s → %s', (_, reply, ok, msg) => {
    expect(testResultOf(reply, EnglishTexts)).toEqual({ ok, msg });
  });

  it('"Test" has the host ask the address as typed, before any save, and names an untrusted certificate', async () => {
    const host = installFakeHost({ answers: { http_exchange: { value: { kind: 'failure', reason: 'certificate', message: 'certificate not trusted' } } } });
    try {
      const { onSave } = renderSettings({ config: { api_url: 'http://127.0.0.1:8000' } });
      fireEvent.input(screen.getByLabelText('Service address'), { target: { value: 'https://memory.example.com' } });
      fireEvent.click(screen.getByRole('button', { name: 'Test' }));
      await flush();
      // The sources' rows ask the service in force for their status; the test asks the typed address alone.
      expect(host.callsOf('http_exchange').filter(({ url }) => String(url).endsWith('/health'))).toEqual([
        { url: 'https://memory.example.com/health', method: 'GET', headers: [], body: null, timeout_ms: 6000, read: 'on-success', typed_address: true },
      ]);
      expect(document.querySelector('[data-tone="error"]')!.textContent).toBe("Couldn't reach this address: certificate not trusted.");
      expect(onSave).not.toHaveBeenCalled();
    } finally {
      host.uninstall();
    }
  });

  // What a save would keep is what the test asks: the host's reading, sent as it is.
  it.each([
    ['an address read as typed', 'http://127.0.0.1:8000', { value: { address: 'http://127.0.0.1:8000' } }, 'http://127.0.0.1:8000/health', 'Connected — service 2.0'],
    ['an internationalised name, in punycode', 'http://bücher.test:8000', { value: { address: 'http://xn--bcher-kva.test:8000' } }, 'http://xn--bcher-kva.test:8000/health', 'Connected — service 2.0 (read as http://xn--bcher-kva.test:8000)'],
    ['an IPv4-mapped IPv6 host, as the host writes it', 'http://[::FFFF:7F00:1]:8000', { value: { address: 'http://[::ffff:127.0.0.1]:8000' } }, 'http://[::ffff:127.0.0.1]:8000/health', 'Connected — service 2.0 (read as http://[::ffff:127.0.0.1]:8000)'],
    ['a space in the path, escaped', 'http://127.0.0.1:8000/my memory', { value: { address: 'http://127.0.0.1:8000/my%20memory' } }, 'http://127.0.0.1:8000/my%20memory/health', 'Connected — service 2.0 (read as http://127.0.0.1:8000/my%20memory)'],
    ['a backslash, refused with the host\'s reason', 'http://127.0.0.1:8000\\memory', { error: 'the address holds a backslash (write / instead)' }, null, "Couldn't use this address: the address holds a backslash (write / instead)."],
    ['a user name, refused', 'http://me@127.0.0.1:8000', { error: 'the address holds a user name or password' }, null, "Couldn't use this address: the address holds a user name or password."],
  ] as const)('"Test" of %s', async (_, typed, reading, asked, said) => {
    const host = installFakeHost({ answers: { read_service_address: reading, http_exchange: { value: { kind: 'reply', status: 200, head_ms: 3, body: { version: '2.0' } } } } });
    try {
      renderSettings({ config: { api_url: 'http://127.0.0.1:8000' } });
      fireEvent.input(screen.getByLabelText('Service address'), { target: { value: typed } });
      fireEvent.click(screen.getByRole('button', { name: 'Test' }));
      await flush();
      expect(host.callsOf('read_service_address')).toEqual([{ address: typed }]);
      const tests = host.callsOf('http_exchange').filter(({ typed_address }) => typed_address === true);
      expect(tests.map(({ url }) => url)).toEqual(asked === null ? [] : [asked]);
      const line = document.querySelector(asked === null ? '[data-tone="error"]' : '[data-tone="ok"]');
      expect(line?.textContent).toBe(said);
    } finally {
      host.uninstall();
    }
  });
});
