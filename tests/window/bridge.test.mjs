// The document's commands and facility calls through the real bridge.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { sharedSessionWithService, waitFor, readConfig, windowsNamed, x } from './lib/harness.mjs';
import { installRecordingHandler } from './lib/default_handler.mjs';

const handler = installRecordingHandler();
const shared = sharedSessionWithService();

// Calls the host from the page; resolves to { value } or { error }. The
// value travels as JSON text so that its key order survives.
async function invoke(name, args) {
  const outcome = await shared.session.executeAsync(
    `const done = arguments[arguments.length - 1];
     window.__QUORIX_IPC__.invoke(arguments[0], arguments[1]).then(
       (value) => done({ text: value === undefined ? '"<undefined>"' : JSON.stringify(value) }),
       (failure) => done({ failure: String(failure) }));`,
    name,
    args,
  );
  return 'text' in outcome ? { value: JSON.parse(outcome.text) } : { error: outcome.failure };
}

test('the configuration commands round-trip', async () => {
  const loaded = await invoke('load_config', {});
  // The record's eight keys in field order, then the document's settings
  // and the credentials the keyring would not give (none here).
  assert.deepEqual(Object.keys(loaded.value), [
    'deployment_mode', 'workspace_name', 'workspace_id', 'api_url',
    'auth_token', 'onboarding_done', 'connected_sources', 'first_launch',
    'anthropic_key', 'openai_key', 'tenant_id', 'ai_provider', 'local_ai_address', 'local_ai_model',
    'unreadable_credentials',
  ]);
  assert.deepEqual(loaded.value.unreadable_credentials, []);
  assert.equal(loaded.value.deployment_mode, 'cloud');

  const config = { ...loaded.value, workspace_name: 'Acme', onboarding_done: true, anthropic_key: 'sk-ant-x', tenant_id: 't' };
  assert.deepEqual(await invoke('save_config', { config }), { value: null });
  const saved = JSON.parse(readConfig()).quorix_config;
  assert.equal(saved.workspace_name, 'Acme');
  assert.equal('anthropic_key' in saved, false, 'the key is a credential, not a record field');
  assert.ok(!readConfig().includes('sk-ant-x'), 'the key never reaches the file');
  assert.equal((await invoke('load_config', {})).value.anthropic_key, 'sk-ant-x');

  const token = await invoke('save_config', { config: { ...config, auth_token: 'tok-secret' } });
  assert.deepEqual(token, { value: null });
  assert.ok(!readConfig().includes('tok-secret'), 'the token never reaches the file');
  assert.equal((await invoke('load_config', {})).value.auth_token, 'tok-secret');

  const refused = await invoke('save_config', { config: { onboarding_done: 'yes' } });
  assert.match(refused.error, /^invalid args `config` for command `save_config`: /);
  assert.match((await invoke('save_config', {})).error, /^invalid args `config` for command `save_config`: /);

  assert.deepEqual(await invoke('reset_config', {}), { value: null });
  const reset = (await invoke('load_config', {})).value;
  assert.equal(reset.deployment_mode, 'cloud');
  assert.equal(reset.onboarding_done, false);
  assert.equal(reset.auth_token, null, 'a reset removes the credential');
  assert.equal(reset.anthropic_key, '', 'and the AI keys');
  assert.deepEqual(await invoke('get_app_version', {}), { value: '0.3.0' });
});

test('two slow commands run at once and the window stays responsive', async () => {
  shared.fake.control.set('health', { delayMs: 1500 });
  const started = Date.now();
  const both = await shared.session.executeAsync(
    `const done = arguments[arguments.length - 1];
     const ipc = window.__QUORIX_IPC__;
     const ticks = [];
     const timer = setInterval(() => ticks.push(Date.now()), 100);
     Promise.all([ipc.invoke('check_service_health', { apiUrl: arguments[0] }),
                  ipc.invoke('check_service_health', { apiUrl: arguments[0] + '/' })])
       .then((r) => { clearInterval(timer); done({ r, ticks: ticks.length }); });`,
    shared.fake.url,
  );
  const elapsed = Date.now() - started;
  shared.fake.control.reset();
  assert.equal(both.r[0].status, 'online');
  assert.equal(both.r[1].status, 'online');
  assert.ok(elapsed < 2900, `both probes overlapped (${elapsed} ms)`);
  assert.ok(both.ticks >= 5, 'the page kept running while the host waited');
});

test('the service commands answer with records and argument errors', async () => {
  const health = (await invoke('check_service_health', { apiUrl: shared.fake.url })).value;
  assert.deepEqual(Object.keys(health), ['status', 'latency_ms', 'version', 'message']);
  assert.match((await invoke('check_service_health', { apiUrl: 5 })).error, /^invalid args `apiUrl` for command `check_service_health`/);
  assert.deepEqual(await invoke('open_oauth', { url: 'https://accounts.example.com/o/auth?x=1&y=%20' }), { value: null });
  await waitFor(() => handler.opened().includes('https://accounts.example.com/o/auth?x=1&y=%20'), { what: 'the sign-in page to open' });
});

test('facility calls pass the access check', async () => {
  for (const name of ['plugin:event|emit', 'plugin:store|get', 'plugin:fs|read_file', 'plugin:notification|notify', 'plugin:autostart|enable']) {
    const refused = await invoke(name, { event: 'tray://ask', payload: null, key: 'quorix_config' });
    assert.match(refused.error, /not allowed/, name);
  }
  assert.deepEqual(await invoke('plugin:shell|open', { path: 'mailto:team@example.com' }), { value: null });
  await waitFor(() => handler.opened().includes('mailto:team@example.com'), { what: 'the mail address to open' });
  assert.match((await invoke('plugin:shell|open', { path: 'file:///etc/passwd' })).error, /only http, https, mailto and tel/);
  assert.equal((await invoke('format_disk', {})).error, 'command format_disk not found');
});

test('listening and unlistening pass the access check', async () => {
  const id = await shared.session.execute(`
    window.__received = [];
    return window.__QUORIX_IPC__.registerListener((e) => window.__received.push(e));`);
  assert.deepEqual(await invoke('plugin:event|listen', { event: 'tray://sync', handler: id }), { value: id });
  // Delivery itself is shown by the tray test, the host's one source of events.
  assert.deepEqual(await invoke('plugin:event|unlisten', { event: 'tray://sync', eventId: id }), { value: null });
});

test('malformed calls get an error reply, never a hang', async () => {
  const outcomes = await shared.session.executeAsync(`
    const done = arguments[arguments.length - 1];
    const post = (m) => window.webkit.messageHandlers.quorixIpc.postMessage(m).then((r) => JSON.parse(r), (e) => ({ rejected: String(e) }));
    const ipc = window.__QUORIX_IPC__;
    const settle = (p) => p.then((v) => ({ value: v }), (e) => ({ failure: String(e) }));
    Promise.all([
      post('no key at all'),
      post(42),
      post('{"cmd":"load_config"}'),
      settle(ipc.invoke('load_config', [1, 2])),
      settle(ipc.invoke('load_config', 'text')),
      settle(ipc.invoke('')),
      settle(ipc.invoke('save_config', { config: { workspace_name: 'x'.repeat(9 * 1024 * 1024) } })),
    ]).then(done);`);
  for (const outcome of outcomes.slice(0, 3)) assert.equal(outcome.ok, false, JSON.stringify(outcome));
  for (const outcome of outcomes.slice(3)) assert.ok(outcome.failure, JSON.stringify(outcome).slice(0, 200));
  assert.match(outcomes[6].failure, /too large/);
  assert.deepEqual(await invoke('get_app_version', {}), { value: '0.3.0' });
});

test('the folder picker opens with its title and answers null when cancelled', async () => {
  const pending = shared.session.executeAsync(
    `const done = arguments[arguments.length - 1];
     window.__QUORIX_IPC__.invoke('plugin:dialog|open', { options: { directory: true, multiple: true, title: 'Choose folders to index' } })
       .then((v) => done({ value: v }), (e) => done({ failure: String(e) }));`,
  );
  const [dialog] = await waitFor(() => windowsNamed('Choose folders to index').then((ids) => ids.length && ids), {
    what: 'the folder chooser',
  });
  await x('xdotool', 'windowfocus', '--sync', dialog);
  await x('xdotool', 'key', 'Escape');
  assert.deepEqual(await pending, { value: null });
});
