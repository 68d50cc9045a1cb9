// `make demo` (scripts/demo) leaves nothing behind, whatever ends it: the
// program quitting, Ctrl+C, SIGTERM or SIGHUP (the terminal closing) to its
// process group. Each case starts the real demo with no session bus, either
// with no display, as CI has (it brings its own Xvfb), or on a display of
// the user's (one this file starts), waits for the program's window, ends
// the demo and then looks for any process still marked as the demo's and
// for its folders.
// A demo killed outright (SIGKILL) cannot tidy up; the next demo removes
// what it left.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import { existsSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';

const run = promisify(execFile);
const source = join(dirname(fileURLToPath(import.meta.url)), '../..');
const program = process.env.QUORIX_BINARY ?? join(source, 'build/quorix-desktop');
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The processes whose environment carries the mark of the demo in `folder`.
function marked(folder) {
  const mark = `QUORIX_DEMO_SESSION=${folder}`;
  const found = [];
  for (const pid of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      if (!readFileSync(`/proc/${pid}/environ`, 'latin1').split('\0').includes(mark)) continue;
      found.push(`${pid} ${readFileSync(`/proc/${pid}/cmdline`, 'latin1').replaceAll('\0', ' ').trim()}`);
    } catch {
      // Gone while we looked, or not ours to read.
    }
  }
  return found;
}

async function waitFor(check, what, timeout = 30000) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(200);
  }
}

// The user's display, for the demo that runs on one.
let xvfb;
let userDisplay;
before(async () => {
  xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x800x24', '-nolisten', 'tcp'], {
    stdio: ['ignore', 'ignore', 'ignore', 'pipe'],
  });
  let told = '';
  xvfb.stdio[3].on('data', (chunk) => (told += chunk));
  userDisplay = await waitFor(() => told.includes('\n') && `:${told.trim()}`, 'Xvfb', 15000);
});

// Everything this file started, so that a failing case still tidies up.
const started = [];
after(() => {
  xvfb?.kill();
  for (const demo of started) {
    const pids = [-demo.child.pid, ...(demo.folder ? marked(demo.folder).map((line) => Number(line.split(' ')[0])) : [])];
    for (const pid of pids) {
      try {
        process.kill(pid, 'SIGKILL');
      } catch {
        // Already gone.
      }
    }
    for (const folder of [demo.folder, demo.home].filter(Boolean)) rmSync(folder, { recursive: true, force: true });
  }
});

// Starts the demo in a process group of its own, as a shell starts a job,
// with no session bus and with no display or the given one.
async function startDemo(display) {
  const env = { ...process.env };
  for (const name of ['DISPLAY', 'WAYLAND_DISPLAY', 'DBUS_SESSION_BUS_ADDRESS', 'XAUTHORITY', 'QUORIX_DEMO_STAGE']) {
    delete env[name];
  }
  if (display) env.DISPLAY = display;
  const child = spawn(join(source, 'scripts/demo'), [program], { env, detached: true, stdio: ['ignore', 'pipe', 'pipe'] });
  const demo = { child, output: '', exited: new Promise((resolve) => child.on('exit', (code, signal) => resolve(code ?? signal))) };
  started.push(demo);
  child.stdout.on('data', (chunk) => (demo.output += chunk));
  child.stderr.on('data', (chunk) => (demo.output += chunk));
  const line = (pattern) => waitFor(() => demo.output.match(pattern)?.[1], `${pattern} in the output:\n${demo.output}`);
  demo.folder = await line(/QUORIX_DEMO_SESSION=(\S+)/);
  demo.home = await line(/private profile in (\S+)/);
  return demo;
}

// The program's window, on the display of the demo's own session.
async function windowOf(demo) {
  return waitFor(async () => {
    const display = marked(demo.folder)
      .map((line) => Number(line.split(' ')[0]))
      .map((pid) => {
        try {
          return readFileSync(`/proc/${pid}/environ`, 'latin1').split('\0').find((entry) => entry.startsWith('DISPLAY='));
        } catch {
          return undefined;
        }
      })
      .find(Boolean)
      ?.slice('DISPLAY='.length);
    if (!display) return undefined;
    try {
      const { stdout } = await run('xdotool', ['search', '--onlyvisible', '--name', '^Quorix Desktop$'], {
        env: { ...process.env, DISPLAY: display },
        timeout: 10000, // a display that stopped answering fails the wait, not the suite
      });
      const id = stdout.trim().split('\n')[0];
      return id && { display, id };
    } catch {
      return undefined;
    }
  }, `the program's window:\n${demo.output}\nits processes:\n${marked(demo.folder).join('\n')}`);
}

// The demo's end, within a bound: a demo that does not end fails with what
// it said and what of it still runs, not at the suite's time-out, silent.
async function ended(demo, timeout = 30000) {
  const late = Symbol('late');
  let timer;
  const outcome = await Promise.race([demo.exited, new Promise((resolve) => (timer = setTimeout(() => resolve(late), timeout)))]);
  clearTimeout(timer);
  if (outcome === late) {
    assert.fail(`the demo did not end within ${timeout} ms:\n${demo.output}\nits processes:\n${marked(demo.folder).join('\n')}`);
  }
  return outcome;
}

// Nothing of the demo runs any more and its folders are gone.
async function assertGone(demo) {
  let left;
  try {
    await waitFor(() => {
      left = marked(demo.folder);
      return left.length === 0 && !existsSync(demo.folder) && !existsSync(demo.home);
    }, 'the demo to be gone', 8000);
  } catch {
    assert.deepEqual(left, [], `processes left by the demo in ${demo.folder}:\n${demo.output}`);
    assert.ok(!existsSync(demo.folder), `the demo's folder ${demo.folder} is left`);
    assert.ok(!existsSync(demo.home), `the session's folder ${demo.home} is left`);
  }
}

const group = (signal) => (demo) => process.kill(-demo.child.pid, signal);
const endings = [
  { how: 'the window is closed', end: async (demo, window) => {
    await run('/usr/bin/python3', [join(source, 'tests/window/lib/close_window.py'), window.id], {
      env: { ...process.env, DISPLAY: window.display },
      timeout: 10000,
    });
  } },
  { how: 'SIGHUP to its group (the terminal closes)', end: group('SIGHUP') },
  { how: 'SIGINT to its group (Ctrl+C)', end: group('SIGINT') },
  { how: 'SIGTERM to its group', end: group('SIGTERM') },
];

const cases = endings.flatMap((ending) => [
  { ...ending, where: 'with no display' },
  { ...ending, where: "on the user's display", display: () => userDisplay },
]);

for (const { how, end, where, display } of cases) {
  test(`nothing of the demo ${where} is left when ${how}`, async () => {
    const demo = await startDemo(display?.());
    const window = await windowOf(demo);
    await end(demo, window);
    await ended(demo);
    await assertGone(demo);
  });
}

test('a demo whose script was killed outright is cleared by the next demo, and a running one is not', async () => {
  const running = await startDemo();
  await windowOf(running);
  const killed = await startDemo();
  await waitFor(() => marked(killed.folder).some((line) => line.includes(program)), `the killed demo's program:\n${killed.output}`);
  process.kill(killed.child.pid, 'SIGKILL');
  await ended(killed);
  assert.ok(existsSync(killed.folder) && marked(killed.folder).length > 0, 'the killed demo left its session behind');

  const next = await startDemo();
  await assertGone(killed);
  assert.ok(existsSync(running.folder), 'the running demo kept its folder');
  assert.ok(marked(running.folder).some((line) => line.includes(program)), 'the running demo kept its program');
  for (const demo of [next, running]) {
    group('SIGTERM')(demo);
    await ended(demo);
    await assertGone(demo);
  }
});
