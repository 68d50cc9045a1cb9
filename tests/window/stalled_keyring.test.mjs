// A keyring that does not answer never freezes the window: the first start
// seeds without it, the window takes input, and a close ends the program at
// once instead of waiting for the keyring to give up.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { closeWindow, readConfig, startProgram, waitFor, windowOf, withTimeout } from './lib/harness.mjs';

function signalKeyrings(signal) {
  try {
    execFileSync('pkill', [`-${signal}`, '-x', 'gnome-keyring-d'], { env: process.env });
  } catch {
    // none running: nothing to stall
  }
}

test('with a stalled keyring the first start shows its window and closes at once', async (t) => {
  signalKeyrings('STOP');
  t.after(() => signalKeyrings('CONT'));
  const program = startProgram();
  t.after(() => program.stop());

  const id = await windowOf(program);
  await waitFor(() => readConfig() !== null, { what: 'the seeded configuration' });

  const asked = Date.now();
  await closeWindow(id);
  let exit;
  try {
    exit = await withTimeout(program.exited, 6000, 'the program to end after its window closed');
  } catch (error) {
    // Where it waits is the whole story: its stacks and what it said.
    throw new Error(`${error.message}\nits output:\n${program.stderr()}\nits stacks:\n${await program.stacks()}`);
  }
  assert.equal(exit.code, 0, program.stderr());
  assert.ok(Date.now() - asked < 6000);
});
