// A first start whose configuration folder cannot be written stops with the
// setup error and leaves no window.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { startProgram, withTimeout, windowsNamed } from './lib/harness.mjs';

test('an unwritable configuration folder ends the start with the setup message', async () => {
  const configHome = join(process.env.HOME, 'blocked-config');
  mkdirSync(configHome, { recursive: true });
  // A file where the program's folder belongs: not writable even for root.
  writeFileSync(join(configHome, 'com.quorixos.desktop'), 'in the way');
  const start = startProgram(undefined, { env: { ...process.env, XDG_CONFIG_HOME: configHome } });
  const { code } = await withTimeout(start.exited, 15000, 'the program to end');
  assert.notEqual(code, 0);
  assert.match(start.stderr(), /^Failed to setup app: error encountered during setup hook: .*com\.quorixos\.desktop/m);
  assert.deepEqual(await windowsNamed('Quorix Desktop'), []);
});

test('a start without a home folder fails to build with its message', async () => {
  const env = { ...process.env };
  delete env.HOME;
  delete env.XDG_CONFIG_HOME;
  const start = startProgram(undefined, { env });
  const { code } = await withTimeout(start.exited, 15000, 'the program to end');
  assert.notEqual(code, 0);
  assert.match(start.stderr(), /^error while running Quorix Desktop: /m);
  assert.deepEqual(await windowsNamed('Quorix Desktop'), []);
});
