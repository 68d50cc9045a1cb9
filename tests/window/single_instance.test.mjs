// One running program per user: a second start hands over and leaves; the
// system close command ends the program with status 0.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import {
  startProgram,
  waitFor,
  windowOf,
  windowsNamed,
  focusedWindowName,
  closeWindow,
  withTimeout,
  x,
} from './lib/harness.mjs';

const first = startProgram();
let other;
after(() => {
  first.stop();
  other?.kill();
});

test('a second start exits 0 and brings the running window forward', async () => {
  const id = await windowOf(first);
  // Another window takes the focus away.
  other = spawn('xmessage', ['-name', 'other', '-title', 'other window', 'another program'], { stdio: 'ignore' });
  const [otherId] = await waitFor(() => windowsNamed('other window').then((ids) => ids.length && ids), {
    what: 'the other window',
  });
  await x('xdotool', 'windowfocus', '--sync', otherId);
  assert.equal(await focusedWindowName(), 'other window');

  for (const args of [[], ['--minimized']]) {
    const second = startProgram(undefined, { args, cwd: '/' });
    const { code } = await withTimeout(second.exited, 5000, 'the second start to end');
    assert.equal(code, 0, second.stderr());
    await waitFor(async () => (await focusedWindowName()) === 'Quorix Desktop', { what: 'the first window to take focus' });
    assert.deepEqual(await windowsNamed('Quorix Desktop'), [id], 'still one window');
    await x('xdotool', 'windowfocus', '--sync', otherId);
  }
  assert.equal(first.child.exitCode, null, 'the first program still runs');
});

test('the system close command ends the program with status 0', async () => {
  const id = await windowOf(first);
  await closeWindow(id);
  const { code } = await withTimeout(first.exited, 10000, 'the program to end').catch(async (error) => {
    error.message += `\n${await first.stacks()}`;
    throw error;
  });
  assert.equal(code, 0, first.stderr());
  assert.deepEqual(await windowsNamed('Quorix Desktop'), []);
});
