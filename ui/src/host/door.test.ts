import { afterEach, describe, expect, it } from 'vitest';
import { defaultRecord, installFakeHost, type FakeOutcome } from '../../tests/fakeHost.mjs';
import { NO_HOST_ERROR } from '../bridge';
import type { HostResult } from '../model';
import { appVersion, checkConnection, controlWindow, errorText, listenToHost, loadConfig, resetConfig, saveConfig, takeConfigNotice, windowFrame } from './door';

afterEach(() => {
  window.__fakeHost?.uninstall();
});

const Stored = defaultRecord('https://api.example.com');
const Notice = { reason: 'config.json ends in the middle of a value (line 4, column 17)', kept_at: '/home/ada/.config/com.quorixos.desktop/config.json.unreadable' };

// Each command of the door, with what the host is asked and what a success gives.
const Commands: Array<[string, () => Promise<HostResult<unknown>>, Record<string, unknown>, FakeOutcome, unknown]> = [
  ['load_config', loadConfig, {}, { value: Stored }, Stored],
  ['save_config', () => saveConfig({ ...Stored, anthropic_key: 'k' }), { config: { ...Stored, anthropic_key: 'k' } }, { value: null }, null],
  ['reset_config', resetConfig, {}, { value: null }, null],
  ['get_app_version', appVersion, {}, { value: '0.3.0' }, '0.3.0'],
  ['take_config_notice', takeConfigNotice, {}, { value: Notice }, { reason: Notice.reason, keptAt: Notice.kept_at }],
  ['get_window_frame', windowFrame, {}, { value: { maximized: true, start: ['close'], end: [] } }, { maximized: true, start: ['close'], end: [] }],
  ['window_control', () => controlWindow('toggle_maximize'), { action: 'toggle_maximize' }, { value: null }, null],
  ['check_connection', () => checkConnection({ saved: true }), { saved: true }, { value: [{ name: 'Address', ok: null, detail: 'not reached' }] }, [{ name: 'Address', ok: null, detail: 'not reached' }]],
  [
    'check_connection',
    () => checkConnection({ address: 'https://m.example' }),
    { address: 'https://m.example', saved: false },
    { value: [{ name: 'TLS', ok: false, detail: 'not trusted: expired' }] },
    [{ name: 'TLS', ok: false, detail: 'not trusted: expired' }],
  ],
];

describe('reading what check_connection answers', () => {
  it.each([
    ['an object', { steps: [] }],
    ['a step without its detail', [{ name: 'Address', ok: true }]],
    ['a step whose mark is text', [{ name: 'Address', ok: 'yes', detail: '' }]],
  ])('%s is a failure that says what came', async (_, value) => {
    installFakeHost({ answers: { check_connection: { value } } });
    const answer = await checkConnection({ saved: true });
    expect(answer.ok).toBe(false);
    expect(answer.ok ? '' : answer.error).toMatch(/^check_connection answered with .*, not a list of steps$/);
  });
});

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

describe('reading what get_window_frame answers', () => {
  it.each<[string, unknown, HostResult<unknown>]>([
    ['names it does not draw, which are left out', { maximized: false, start: ['menu', 'close'], end: ['minimize', 7, 'spacer', 'maximize'] }, { ok: true, value: { maximized: false, start: ['close'], end: ['minimize', 'maximize'] } }],
    ['no buttons at all', { maximized: false, start: [], end: [] }, { ok: true, value: { maximized: false, start: [], end: [] } }],
    ['a state that is not true or false', { maximized: 'yes', start: [], end: ['close'] }, { ok: false, error: 'get_window_frame answered with an object, not a window frame' }],
    ['a side that is not a list', { maximized: false, start: 'close', end: [] }, { ok: false, error: 'get_window_frame answered with an object, not a window frame' }],
    ['null', null, { ok: false, error: 'get_window_frame answered with null, not a window frame' }],
  ])('%s', async (_, answer, result) => {
    installFakeHost({ answers: { get_window_frame: { value: answer } } });
    await expect(windowFrame()).resolves.toEqual(result);
  });
});

describe('take_config_notice', () => {
  it.each<[string, FakeOutcome, HostResult<unknown>]>([
    ['null, as when the file was read or the notice already taken', { value: null }, { ok: true, value: null }],
    ["a failure, in the host's words", { error: 'the settings folder cannot be read' }, { ok: false, error: 'the settings folder cannot be read' }],
    ['a notice without a path', { value: { reason: Notice.reason } }, { ok: false, error: 'take_config_notice answered with an object, not a notice with a reason and a path' }],
    ['a notice with an empty reason, which still gives the path', { value: { ...Notice, reason: '' } }, { ok: true, value: { reason: '', keptAt: Notice.kept_at } }],
    ['a notice with an empty path', { value: { ...Notice, kept_at: '' } }, { ok: false, error: 'take_config_notice answered with an object, not a notice with a reason and a path' }],
    ['a list', { value: [Notice] }, { ok: false, error: 'take_config_notice answered with a list, not a notice with a reason and a path' }],
    ['text', { value: 'config.json is corrupt' }, { ok: false, error: 'take_config_notice answered with text, not a notice with a reason and a path' }],
  ])('an answer of %s', async (_, answer, result) => {
    installFakeHost({ answers: { take_config_notice: answer } });
    await expect(takeConfigNotice()).resolves.toEqual(result);
  });
});

describe('save_config and text that is not valid Unicode', () => {
  const refusal = (field: string): HostResult<null> => ({ ok: false, error: `\`${field}\` holds text that is not valid Unicode (a lone surrogate)` });

  // JSON.stringify writes a lone surrogate as an escape the host cannot read,
  // so it is refused here, naming the field, and the host is not called.
  it.each<[string, Record<string, unknown>, HostResult<null>]>([
    ['a pair in the wrong order', { workspace_name: 'Acme \uDE00\uD83D' }, refusal('workspace_name')],
    ['a lone high surrogate', { workspace_name: '\uD800' }, refusal('workspace_name')],
    ['a pair cut off at the end', { anthropic_key: 'sk-ant-\uD83D' }, refusal('anthropic_key')],
    ['a lone low surrogate', { api_url: 'https://memory\uDC00.example.com' }, refusal('api_url')],
    ['a lone surrogate in a list', { connected_sources: ['gmail', 'drive\uD800'] }, refusal('connected_sources')],
    ['a lone surrogate deep in a key the host does not know', { beta_flag: { notes: ['ok', '\uDFFF'] } }, refusal('beta_flag')],
    ['a lone surrogate in a field name', { '\uD800': 'x' }, { ok: false, error: 'a field name holds text that is not valid Unicode (a lone surrogate)' }],
  ])('refuses %s', async (_, fields, result) => {
    const host = installFakeHost();
    await expect(saveConfig({ ...Stored, ...fields })).resolves.toEqual(result);
    expect(host.calls).toEqual([]);
  });

  it.each([
    ['a surrogate pair (an emoji)', { workspace_name: 'Acme 🚀' }],
    ['text beyond Latin', { workspace_name: 'Société Générale — 東京 · 𝄞', connected_sources: ['çà', '😀'] }],
    ['a NUL character, which is Unicode (the host decides on it)', { workspace_name: 'a\u0000b' }],
  ])('sends %s exactly as it is', async (_, fields) => {
    const host = installFakeHost();
    await expect(saveConfig({ ...Stored, ...fields })).resolves.toEqual({ ok: true, value: null });
    expect(host.callsOf('save_config')).toEqual([{ config: { ...Stored, ...fields } }]);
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
    ['an error, by its message (a script that failed to load)', new TypeError('Failed to fetch dynamically imported module'), 'Failed to fetch dynamically imported module'],
    ['an error without a message, by its name', new RangeError(), 'RangeError'],
    ['any other value, as JSON', { code: 5 }, '{"code":5}'],
    ['undefined', undefined, 'undefined'],
  ])('gives %s', (_, reason, text) => {
    expect(errorText(reason)).toBe(text);
  });
});
