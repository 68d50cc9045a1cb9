// The caption buttons the page draws in the frameless window, under a real
// window manager (xfwm4) and a real settings daemon (xfsettingsd, which
// serves xfconf's xsettings channel to GTK over XSETTINGS): they follow the
// desktop's layout while the program runs, minimise, maximise and restore as
// the window manager reports it, show the state the window manager gives the
// window, answer the keyboard, and close ends the program with status 0.
// Pressed with real pointer events through the X server.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import { promisify } from 'node:util';
import { program, startProgram, startSession, waitFor, windowOf, windowsNamed, withTimeout, x } from './lib/harness.mjs';
import { geometryOf, pixelsOf } from './lib/pixels.mjs';
import { screenshots } from './lib/journey.mjs';
import { captionButtons, hasCaptionButton, waitForCaptionSides } from './lib/caption_buttons.mjs';
import { isMinimised, netWmState, startWindowManager } from './lib/window_manager.mjs';

const run = async (tool, args) => (await promisify(execFile)(tool, args, { env: process.env, encoding: 'buffer', maxBuffer: 64 << 20 })).stdout;
const Maximised = ['_NET_WM_STATE_MAXIMIZED_HORZ', '_NET_WM_STATE_MAXIMIZED_VERT'];
const DefaultLayout = 'menu:minimize,maximize,close';
const XsettingsOwner = "from Xlib import display; d = display.Display(); print(d.get_selection_owner(d.intern_atom('_XSETTINGS_S0')))";

let windowManager;
let settingsDaemon;
let session;
let windowId;
let shipped;

/** Sets the desktop's button layout where Xfce keeps it; xfsettingsd hands it on to every GTK program. */
const setLayout = (layout) => x('xfconf-query', '-c', 'xsettings', '-p', '/Gtk/DecorationLayout', '--create', '-t', 'string', '-s', layout);

before(async () => {
  windowManager = await startWindowManager();
  await setLayout(DefaultLayout);
  settingsDaemon = spawn('xfsettingsd', ['--sm-client-disable', '--disable-wm-check'], { env: process.env, stdio: 'ignore' });
  // Serving once it owns the screen's XSETTINGS selection.
  const owner = () => x('/usr/bin/python3', '-c', XsettingsOwner);
  await waitFor(async () => (await owner()) !== '0', { what: 'xfsettingsd to serve XSETTINGS', timeout: 20000 });
  session = await startSession();
  await waitFor(() => session.execute('return document.querySelectorAll("[data-caption-button]").length === 3'), {
    what: 'the caption buttons',
    timeout: 30000,
  });
  [windowId] = await windowsNamed('Quorix Desktop');
});

after(async () => {
  shipped?.stop();
  await session?.close();
  settingsDaemon?.kill();
  await windowManager?.stop();
});

const buttons = () => captionButtons(session);
const waitForSides = (expected, what) => waitForCaptionSides(session, expected, what);

/** The screen point at the centre of the button named `name`. */
async function centreOf(name) {
  const [rect, button] = await Promise.all([session.rect(), buttons().then((all) => all.find((b) => b.name === name))]);
  assert.ok(button, `no button named ${name}`);
  return { x: Math.round(rect.x + button.x + button.width / 2), y: Math.round(rect.y + button.y + button.height / 2) };
}

async function clickAt({ x: px, y: py }, repeat = 1) {
  await x('xdotool', 'mousemove', '--sync', String(px), String(py));
  await x('xdotool', 'click', '--repeat', String(repeat), '--delay', '60', '1');
}

const maximised = async () => (await netWmState(windowId)).filter((atom) => Maximised.includes(atom)).length === Maximised.length;
const notMaximised = async () => (await netWmState(windowId)).every((atom) => !Maximised.includes(atom));
const hasButton = (name) => hasCaptionButton(session, name);

test('the buttons are where the desktop puts them, and follow its layout while the program runs', async () => {
  await waitForSides({ start: [], end: ['Minimize', 'Maximize', 'Close'] }, 'the three at the end');
  for (const button of await buttons()) assert.ok(button.width >= 32 && button.height >= 32, `${button.name}: ${button.width} × ${button.height}`);
  const shots = screenshots('caption_buttons');
  await shots.shoot(session, 'titlebar');

  await setLayout('close,minimize:');
  await waitForSides({ start: ['Close', 'Minimize'], end: [] }, 'close and minimise at the start');
  await shots.shoot(session, 'titlebar-start');
  await setLayout(':close');
  await waitForSides({ start: [], end: ['Close'] }, 'close alone at the end');
  await setLayout('');
  await waitForSides({ start: [], end: [] }, 'no buttons');
  await setLayout(DefaultLayout);
  await waitForSides({ start: [], end: ['Minimize', 'Maximize', 'Close'] }, 'the three at the end again');
  assert.deepEqual(shots.faults, []);
});

test('Minimize minimises the window', async () => {
  await clickAt(await centreOf('Minimize'));
  await waitFor(() => isMinimised(windowId), { what: 'the window manager to show the window minimised' });
  await x('xdotool', 'windowactivate', windowId);
  await waitFor(async () => !(await isMinimised(windowId)), { what: 'the window back' });
});

test('a double press on a button is not one on the bar: the window neither moves nor maximises', async () => {
  const start = await session.rect();
  const on = await centreOf('Maximize');
  // Each press is let go below the bar, off the button, so no click presses
  // it; were the button part of the drag region, the first press would move
  // the window with the pointer and the second maximise it.
  for (let press = 0; press < 2; press++) {
    await x('xdotool', 'mousemove', '--sync', String(on.x), String(on.y));
    await x('xdotool', 'mousedown', '1');
    await x('xdotool', 'mousemove', '--sync', String(on.x - 40), String(on.y + 120));
    await x('xdotool', 'mouseup', '1');
  }
  // Nothing is to happen: a moment for the window manager to have done it.
  await new Promise((resolve) => setTimeout(resolve, 700));
  assert.deepEqual(await session.rect(), start);
  assert.ok(await notMaximised(), `state ${await netWmState(windowId)}`);
  assert.equal(await hasButton('Maximize'), true);
});

test('Maximize and Restore maximise and restore it as the window manager reports, and say which they will do', async () => {
  await clickAt(await centreOf('Maximize'));
  await waitFor(maximised, { what: 'the window manager to maximise the window' });
  await waitFor(() => hasButton('Restore'), { what: 'the button to offer Restore' });
  assert.equal(await hasButton('Maximize'), false);

  await clickAt(await centreOf('Restore'));
  await waitFor(notMaximised, { what: 'the window manager to restore the window' });
  await waitFor(() => hasButton('Maximize'), { what: 'the button to offer Maximize again' });
});

test("the button follows the window manager's own maximise: a double press on the bar, its keyboard shortcut", async () => {
  const rect = await session.rect();
  // Bare bar, between the product's name and the service's pill.
  await clickAt({ x: rect.x + Math.round(rect.width / 2), y: rect.y + 19 }, 2);
  await waitFor(maximised, { what: 'a double press on the bar to maximise the window' });
  await waitFor(() => hasButton('Restore'), { what: 'the button to offer Restore' });

  // xfwm4's own binding; the program takes no part in it.
  await x('xdotool', 'key', 'alt+F10');
  await waitFor(notMaximised, { what: "the window manager's shortcut to restore the window" });
  await waitFor(() => hasButton('Maximize'), { what: 'the button to offer Maximize' });
});

test('Tab reaches each button with the focus ring, and Enter presses one', async () => {
  await session.execute('document.activeElement?.blur()');
  const focused = () => session.execute('return [document.activeElement.getAttribute("aria-label"), getComputedStyle(document.activeElement).outlineStyle]');
  for (const name of ['Minimize', 'Maximize', 'Close']) {
    await x('xdotool', 'key', 'Tab');
    await waitFor(async () => (await focused())[0] === name, { what: `Tab to reach ${name}` });
    assert.deepEqual(await focused(), [name, 'solid']);
  }
  await x('xdotool', 'key', 'shift+Tab');
  await waitFor(async () => (await focused())[0] === 'Maximize', { what: 'Shift+Tab back to Maximize' });
  await x('xdotool', 'key', 'Return');
  await waitFor(maximised, { what: 'Enter on Maximize to maximise the window' });
  await waitFor(async () => (await focused())[0] === 'Restore', { what: 'the focused button to become Restore' });
  await x('xdotool', 'key', 'Return');
  await waitFor(notMaximised, { what: 'Enter on Restore to restore the window' });
});

test('Close ends the program with status 0 and its window goes', async () => {
  // Where the page puts Close, from the window's top right corner, for the
  // program as it ships, which WebDriver does not drive.
  const rect = await session.rect();
  const close = await centreOf('Close');
  const fromCorner = { x: rect.x + rect.width - close.x, y: close.y - rect.y };
  await session.close();
  session = null;
  // Until its name is gone from the bus, a new start would hand over to it.
  const running = () => x('gdbus', 'call', '--session', '--dest', 'org.freedesktop.DBus', '--object-path', '/org/freedesktop/DBus', '--method', 'org.freedesktop.DBus.NameHasOwner', 'com.quorixos.desktop');
  await waitFor(async () => (await running()).includes('false'), { what: 'the driven program to end' });

  const started = (shipped = startProgram(program));
  const id = await windowOf(started);
  const at = await geometryOf(id);
  const target = { x: at.x + at.width - fromCorner.x, y: at.y + fromCorner.y };
  // The page is up once Close's glyph is drawn there: light strokes on the dark bar.
  await waitFor(async () => {
    const png = await run('import', ['-window', id, 'png:-']);
    const { data } = await pixelsOf(png, { x: target.x - at.x - 6, y: target.y - at.y - 6, width: 12, height: 12 });
    return data.some((channel) => channel > 120);
  }, { what: 'Close drawn in the shipped program', timeout: 30000, interval: 250 });
  await clickAt(target);
  const { code } = await withTimeout(started.exited, 10000, 'the program to end').catch(async (error) => {
    error.message += `\n${started.stderr()}\n${await started.stacks()}`;
    throw error;
  });
  assert.equal(code, 0, started.stderr());
  assert.deepEqual(await windowsNamed('Quorix Desktop'), []);
});
