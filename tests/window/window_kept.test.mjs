// The window comes back as it was left, under a real window manager: its
// size and position, its maximised state over the size to restore to, fitted
// to the screen it finds; a file the program cannot use gives the first-start
// window. It is the device's state, kept apart from the workspace's file,
// and kept however the program ends: closed, or quit from the tray. On
// Wayland, where a client has no say in its position, the size and the
// maximised state come back.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { closeWindow, configFile, readConfig, startProgram, waitFor, windowOf, withTimeout, x } from './lib/harness.mjs';
import { changeNetWmState, netWmState, startWindowManager } from './lib/window_manager.mjs';
import { startTrayHost } from './lib/tray_host.mjs';
import { desktopColour, pixelsOf, startWeston } from './lib/weston.mjs';

const stateFile = join(process.env.XDG_STATE_HOME, 'com.quorixos.desktop', 'window.json');
const MAXIMISED = ['_NET_WM_STATE_MAXIMIZED_VERT', '_NET_WM_STATE_MAXIMIZED_HORZ'];
// The session's screen, 1600 x 1000, and the first-start window centred on it.
const SCREEN = { x: 0, y: 0, width: 1600, height: 1000 };
const FIRST_START = { x: 250, y: 140, width: 1100, height: 720 };

let windowManager;
before(async () => {
  windowManager = await startWindowManager();
});
after(() => windowManager?.stop());

function keep(text) {
  mkdirSync(dirname(stateFile), { recursive: true });
  writeFileSync(stateFile, typeof text === 'string' ? text : JSON.stringify(text));
}
const kept = () => JSON.parse(readFileSync(stateFile, 'utf8'));

async function geometry(id) {
  const info = await x('xwininfo', '-id', id);
  const read = (label) => Number(info.match(new RegExp(`${label}:\\s+(-?\\d+)`))[1]);
  return { x: read('Absolute upper-left X'), y: read('Absolute upper-left Y'), width: read('Width'), height: read('Height') };
}

async function hasGeometry(id, expected, what) {
  let last;
  await waitFor(async () => {
    last = await geometry(id);
    return JSON.stringify(last) === JSON.stringify(expected);
  }, { what: `${what}: ${JSON.stringify(expected)}` }).catch((error) => {
    error.message += ` (shown: ${JSON.stringify(last)})`;
    throw error;
  });
}

async function isMaximised(id) {
  const states = await netWmState(id);
  return MAXIMISED.every((state) => states.includes(state));
}

async function start(t, args = []) {
  const program = startProgram(undefined, { args });
  t.after(() => program.stop());
  return { program, id: args.length ? null : await windowOf(program) };
}

async function ended(program) {
  const { code } = await withTimeout(program.exited, 10000, 'the program to end').catch(async (error) => {
    error.message += `\n${program.stderr()}\n${await program.stacks()}`;
    throw error;
  });
  assert.equal(code, 0, program.stderr());
}

async function closeAndWait({ program, id }) {
  await closeWindow(id);
  await ended(program);
}

async function moveAndResize(id, { x: left, y: top, width, height }) {
  await x('xdotool', 'windowsize', id, String(width), String(height));
  await x('xdotool', 'windowmove', id, String(left), String(top));
  await hasGeometry(id, { x: left, y: top, width, height }, 'the window moved and resized');
}

test('size and position come back after the window is closed, kept in the state folder', async (t) => {
  rmSync(stateFile, { force: true });
  const first = await start(t);
  await hasGeometry(first.id, FIRST_START, 'the first-start window, centred');
  await moveAndResize(first.id, { x: 40, y: 30, width: 1300, height: 820 });
  await closeAndWait(first);
  assert.deepEqual(kept(), { width: 1300, height: 820, x: 40, y: 30, maximized: false });
  assert.doesNotMatch(readConfig(), /maximized|1300/, 'nothing of it in the configuration');

  // A new configuration file, as a reset writes, leaves it alone.
  rmSync(configFile);
  const second = await start(t);
  await hasGeometry(second.id, { x: 40, y: 30, width: 1300, height: 820 }, 'the window as it was left');
  await closeAndWait(second);
});

test('a maximised window comes back maximised, and restores to the size it was left at', async (t) => {
  keep({ width: 1300, height: 820, x: 40, y: 30, maximized: false });
  const first = await start(t);
  await changeNetWmState(first.id, 'add', ...MAXIMISED);
  await waitFor(() => isMaximised(first.id), { what: 'the window to be maximised' });
  await hasGeometry(first.id, SCREEN, 'the maximised window');
  await closeAndWait(first);
  assert.deepEqual(kept(), { width: 1300, height: 820, x: 40, y: 30, maximized: true });

  const second = await start(t);
  await waitFor(() => isMaximised(second.id), { what: 'the window to start maximised' });
  await hasGeometry(second.id, SCREEN, 'the maximised window');
  await changeNetWmState(second.id, 'remove', ...MAXIMISED);
  await hasGeometry(second.id, { x: 40, y: 30, width: 1300, height: 820 }, 'the restored window');
  await closeAndWait(second);
  assert.deepEqual(kept(), { width: 1300, height: 820, x: 40, y: 30, maximized: false });
});

test('a start behind the tray opens where the window was left, and the tray Quit keeps it too', async (t) => {
  keep({ width: 1200, height: 700, x: 100, y: 80, maximized: false });
  const host = await startTrayHost();
  t.after(() => host.stop());
  const { program } = await start(t, ['--minimized']);
  const { service } = await host.event('registered');
  await host.click(service, 'Open Quorix');
  const id = await windowOf(program);
  await hasGeometry(id, { x: 100, y: 80, width: 1200, height: 700 }, 'the window as it was left');
  await moveAndResize(id, { x: 300, y: 200, width: 1000, height: 650 });
  await host.click(service, 'Quit Quorix');
  await ended(program);
  assert.deepEqual(kept(), { width: 1000, height: 650, x: 300, y: 200, maximized: false });
});

test('a kept window larger than the screen is fitted to it; a file that cannot be used gives the first start', async (t) => {
  for (const [what, file, expected] of [
    ['larger than the screen, partly off it', { width: 3000, height: 2000, x: 900, y: 700, maximized: false }, SCREEN],
    ['cut short', '{"width": 1300, "height": ', FIRST_START],
    ['absurd', { width: 100000, height: 0, x: 40, y: 30, maximized: false }, FIRST_START],
  ]) {
    keep(file);
    const started = await start(t);
    await hasGeometry(started.id, expected, `the window for a file ${what}`);
    await closeAndWait(started);
  }
});

// The part of a Weston screenshot the window covers (the rest is the desktop's colour).
async function shownArea(png) {
  const { width, height, rgb } = await pixelsOf(png);
  let [left, top, right, bottom] = [width, height, -1, -1];
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const i = (y * width + x) * 3;
      if (rgb[i] === desktopColour[0] && rgb[i + 1] === desktopColour[1] && rgb[i + 2] === desktopColour[2]) continue;
      [left, top, right, bottom] = [Math.min(left, x), Math.min(top, y), Math.max(right, x), Math.max(bottom, y)];
    }
  }
  return right < 0 ? null : { width: right - left + 1, height: bottom - top + 1 };
}

test('on Wayland the kept size and the maximised state come back, and the kept position is left to the compositor', async (t) => {
  const weston = await startWeston({ width: 1600, height: 1000 });
  t.after(() => weston.stop());
  const host = await startTrayHost();
  t.after(() => host.stop());
  for (const [file, expected] of [
    [{ width: 1000, height: 650, x: 40, y: 30, maximized: false }, { width: 1000, height: 650 }],
    [{ width: 1000, height: 650, x: null, y: null, maximized: true }, { width: 1600, height: 1000 }],
  ]) {
    keep(file);
    const since = host.events.length;
    const program = startProgram(undefined, { env: weston.env });
    t.after(() => program.stop());
    let shown;
    await waitFor(async () => {
      shown = await shownArea(await weston.screenshot());
      return JSON.stringify(shown) === JSON.stringify(expected);
    }, { timeout: 30000, interval: 250, what: `the window at ${JSON.stringify(expected)}` }).catch((error) => {
      error.message += ` (shown: ${JSON.stringify(shown)})\n${program.stderr()}`;
      throw error;
    });
    const { service } = await host.event('registered', { since });
    await host.click(service, 'Quit Quorix');
    await ended(program);
    assert.equal(kept().maximized, file.maximized);
  }
});
