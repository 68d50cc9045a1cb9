// Starting at login: the page switches the login item, which is a valid
// autostart entry that starts the program with "--minimized"; such a start
// waits behind the tray icon when a tray shows it, and shows its window when
// none does, so there is always a way back.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { startProgram, startSession, waitFor, windowOf, windowsNamed } from './lib/harness.mjs';
import { startTrayHost } from './lib/tray_host.mjs';

const run = promisify(execFile);
const entry = join(process.env.XDG_CONFIG_HOME ?? join(process.env.HOME, '.config'), 'autostart', 'com.quorixos.desktop.desktop');

test('the login item is switched on and off from the page, and is a valid entry', async (t) => {
  const session = await startSession();
  t.after(() => session.close());
  const call = (name, args = {}) =>
    session.executeAsync(
      `window.__QUORIX_IPC__.invoke(${JSON.stringify(name)}, ${JSON.stringify(args)}).then(arguments[0], (e) => arguments[0]({ error: String(e) }))`,
    );
  await waitFor(() => session.execute('return typeof window.__QUORIX_IPC__ === "object"'), { what: 'the bridge' });

  assert.deepEqual(await call('login_item_status'), { enabled: false });
  assert.deepEqual(await call('set_login_item', { enabled: true }), { enabled: true });
  const text = readFileSync(entry, 'utf8');
  assert.match(text, /^Exec=\S*quorix-desktop\S* --minimized$/m);
  assert.match(text, /^TryExec=\/\S*quorix-desktop\S*$/m, 'a launcher skips the entry once the program is gone');
  await run('desktop-file-validate', [entry]);
  assert.deepEqual(await call('login_item_status'), { enabled: true });

  assert.deepEqual(await call('set_login_item', { enabled: false }), { enabled: false });
  assert.equal(existsSync(entry), false);
});

test('a start at login waits behind the tray icon until it is opened', async (t) => {
  const host = await startTrayHost();
  t.after(() => host.stop());
  const program = startProgram(undefined, { args: ['--minimized'] });
  t.after(() => program.stop());
  const { service } = await host.event('registered');
  // The icon is up; the window stays hidden a while after.
  await new Promise((resolve) => setTimeout(resolve, 1500));
  assert.deepEqual(await windowsNamed('Quorix Desktop'), [], 'no window before the user asks');
  await host.click(service, 'Open Quorix');
  await windowOf(program);
});

test('a start at login with no tray to come back by shows its window', async (t) => {
  const program = startProgram(undefined, { args: ['--minimized'] });
  t.after(() => program.stop());
  await windowOf(program);
});
