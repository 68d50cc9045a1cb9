// A returning user's start shows the last settled Home at once, labelled
// with its time, while the page starts behind it: the program keeps that
// picture once Home is online with its figures, only for this user, and
// never shows one of another state (here: another workspace name); a reset
// workspace's picture goes at once.
import { test, after, before } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { execFile } from 'node:child_process';
import { program, startProgram, startSession, waitFor, windowOf, writeReturningUserConfig } from './lib/harness.mjs';
import { pixelsOf } from './lib/pixels.mjs';
import { startFakeMemoryService } from '../fixtures/fake-memory-service/server.mjs';

const run = promisify(execFile);
const pictureFile = join(process.env.XDG_CACHE_HOME ?? join(process.env.HOME, '.cache'), 'com.quorixos.desktop', 'start-picture');

// The header: magic, then width, height, scale, time and fingerprint as 64-bit numbers.
function header() {
  const bytes = readFileSync(pictureFile);
  const number = (at) => Number(bytes.readBigUInt64LE(8 + 8 * at));
  return { magic: bytes.subarray(0, 8).toString(), width: number(0), height: number(1), scale: number(2), fingerprint: bytes.readBigUInt64LE(40) };
}

const windowShot = async (id) => (await run('import', ['-window', id, 'png:-'], { encoding: 'buffer', maxBuffer: 64 << 20 })).stdout;

let fake;
before(async () => {
  fake = await startFakeMemoryService({ port: 0 });
  writeReturningUserConfig(fake.url);
});
after(() => fake?.close());

test('Home online with its figures is kept as the next start picture, for this user only', async () => {
  const session = await startSession();
  try {
    await waitFor(() => existsSync(pictureFile), { timeout: 15000, what: 'the start picture' });
    await new Promise((resolve) => setTimeout(resolve, 300)); // written by a thread of its own
    const size = await session.execute('return [window.innerWidth, window.innerHeight, window.devicePixelRatio]');
    const kept = header();
    assert.equal(kept.magic, 'QXSTART1');
    assert.deepEqual([kept.width, kept.height, kept.scale], size);
    assert.equal(statSync(pictureFile).mode & 0o777, 0o600, 'it shows the workspace: only its user may read it');
    // A reset workspace's picture goes at once (the page asks after a reset).
    const bytes = readFileSync(pictureFile);
    await session.executeAsync('const done = arguments[arguments.length - 1]; window.__QUORIX_IPC__.invoke("forget_start_picture", {}).then(done, done);');
    assert.equal(existsSync(pictureFile), false, 'forgotten');
    writeFileSync(pictureFile, bytes, { mode: 0o600 }); // as it was, for the next case
  } finally {
    await session.close();
  }
});

test('the next start shows it, with its time, until the page has its own figures', async () => {
  // The figures come late, so the picture stands in for a while.
  fake.control.set('ingestStatus', { delayMs: 2000 });
  const started = startProgram(program);
  try {
    const id = await windowOf(started);
    const corner = async () => {
      const shot = await windowShot(id);
      // The time's label sits in the bottom right corner, where Home has nothing.
      return pixelsOf(shot, { x: 1100 - 150, y: 720 - 50, width: 140, height: 40 }, 'gray');
    };
    const early = await corner();
    await new Promise((resolve) => setTimeout(resolve, 4000));
    const settled = await corner();
    const differing = early.data.filter((value, at) => Math.abs(value - settled.data[at]) > 24).length;
    assert.ok(differing > 200, `the label shows first and goes (${differing} pixels differ)`);
  } finally {
    fake.control.set('ingestStatus', {});
    started.stop();
    await started.exited;
  }
});

test('a picture of another state is not shown, and goes', async () => {
  const before = header().fingerprint;
  writeReturningUserConfig(fake.url, { workspace_name: 'Another Workspace' });
  const started = startProgram(program);
  try {
    await windowOf(started);
    await waitFor(() => !existsSync(pictureFile) || header().fingerprint !== before, { what: 'the old picture to go' });
  } finally {
    started.stop();
    await started.exited;
  }
});
