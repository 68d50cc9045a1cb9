import { afterEach, describe, expect, it } from 'vitest';
import { defaultRecord, installFakeHost, type FakeOutcome } from '../../tests/fakeHost.mjs';
import { NO_HOST_ERROR } from '../bridge/host';
import { appVersion, errorText, listenToHost, loadConfig, resetConfig, saveConfig, type HostResult } from './host';

afterEach(() => {
  window.__fakeHost?.uninstall();
});

const Stored = defaultRecord('https://api.example.com');

// Each command of the door, with what the host is asked and what a success gives.
const Commands: Array<[string, () => Promise<HostResult<unknown>>, Record<string, unknown>, FakeOutcome, unknown]> = [
  ['load_config', loadConfig, {}, { value: Stored }, Stored],
  ['save_config', () => saveConfig({ ...Stored, anthropic_key: 'k' }), { config: { ...Stored, anthropic_key: 'k' } }, { value: null }, null],
  ['reset_config', resetConfig, {}, { value: null }, null],
  ['get_app_version', appVersion, {}, { value: '0.3.0' }, '0.3.0'],
];

describe('the configuration commands and the version', () => {
  it.each(Commands)('%s: a success carries the host\'s answer', async (name, call, args, answer, value) => {
    const host = installFakeHost({ answers: { [name]: answer } });
    await expect(call()).resolves.toEqual({ ok: true, value });
    expect(host.calls).toEqual([{ name, args }]);
  });

  it.each(Commands)('%s: a failure carries the host\'s error text', async (name, call) => {
    installFakeHost({ answers: { [name]: { error: `${name}: the store is locked` } } });
    await expect(call()).resolves.toEqual({ ok: false, error: `${name}: the store is locked` });
  });

  it.each(Commands)('%s: without a host, fails with the reason', async (_, call) => {
    await expect(call()).resolves.toEqual({ ok: false, error: NO_HOST_ERROR });
  });
});

describe('reading what load_config answers', () => {
  it.each([
    ['null', null, 'null'],
    ['a list', [Stored], 'a list'],
    ['text', '{"deployment_mode":"cloud"}', 'text'],
    ['a number', 0, 'a number'],
  ])('an answer that is %s is a failure', async (_, answer, described) => {
    installFakeHost({ answers: { load_config: { value: answer } } });
    await expect(loadConfig()).resolves.toEqual({ ok: false, error: `load_config answered with ${described}, not a configuration record` });
  });

  it('drops record keys of the wrong type and keeps keys it does not know', async () => {
    const answer = { ...Stored, onboarding_done: 'yes', connected_sources: ['gmail', 3], workspace_id: 7, tenant_id: 't-1', beta_flag: { on: true } };
    installFakeHost({ answers: { load_config: { value: answer } } });
    await expect(loadConfig()).resolves.toEqual({
      ok: true,
      value: { deployment_mode: 'cloud', workspace_name: '', api_url: 'https://api.example.com', auth_token: null, first_launch: true, tenant_id: 't-1', beta_flag: { on: true } },
    });
  });
});

describe('get_app_version', () => {
  it.each([
    ['empty text', ''],
    ['a number', 3],
    ['null', null],
  ])('an answer that is %s is a failure', async (described, answer) => {
    installFakeHost({ answers: { get_app_version: { value: answer } } });
    await expect(appVersion()).resolves.toEqual({ ok: false, error: `get_app_version answered with ${described}, not a version` });
  });
});

describe('listening to the host', () => {
  it('delivers events until removed, and the removal says whether the host was told', async () => {
    const host = installFakeHost();
    const received: unknown[] = [];
    const listening = await listenToHost<string>('tray://ask', (event) => received.push(event.payload));
    if (!listening.ok) throw new Error(listening.error);
    host.emit('tray://ask', 'first');
    await expect(listening.value()).resolves.toEqual({ ok: true, value: null });
    host.emit('tray://ask', 'second');
    expect(received).toEqual(['first']);
  });

  it('a removal the host refuses still stops delivery and carries the reason', async () => {
    const host = installFakeHost({ answers: { 'plugin:event|unlisten': { error: 'window main may not unlisten' } } });
    const received: unknown[] = [];
    const listening = await listenToHost('tray://ask', (event) => received.push(event.payload));
    if (!listening.ok) throw new Error(listening.error);
    await expect(listening.value()).resolves.toEqual({ ok: false, error: 'window main may not unlisten' });
    host.emit('tray://ask');
    expect(received).toEqual([]);
  });

  it.each([
    ['refused', () => installFakeHost({ answers: { 'plugin:event|listen': { error: 'plugin:event|listen not allowed' } } }), 'plugin:event|listen not allowed'],
    ['made without a host', () => undefined, NO_HOST_ERROR],
  ])('a registration %s is a failure with the reason', async (_, install, error) => {
    install();
    await expect(listenToHost('tray://ask', () => {})).resolves.toEqual({ ok: false, error });
  });
});

describe('errorText', () => {
  it.each([
    ["the host's text as it is", 'invalid args `config` for command `save_config`: missing field', 'invalid args `config` for command `save_config`: missing field'],
    ['an error, by its message (a bridge chunk that failed to load)', new TypeError('Failed to fetch dynamically imported module'), 'Failed to fetch dynamically imported module'],
    ['an error without a message, by its name', new RangeError(), 'RangeError'],
    ['any other value, as JSON', { code: 5 }, '{"code":5}'],
    ['undefined', undefined, 'undefined'],
  ])('gives %s', (_, reason, text) => {
    expect(errorText(reason)).toBe(text);
  });
});
