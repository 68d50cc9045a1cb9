// The light form follows the desktop: on a desktop whose GNOME setting says
// light, served by Debian's own Settings portal (xdg-desktop-portal with its
// GTK backend, started on demand by the session's bus), the window is light
// from its first frame, the page reports prefers-color-scheme light, and a
// change of the desktop's style while the program runs is followed; with no
// preference GTK's own (dark) stands, and a dark desktop gets a dark first
// frame. A choice made in Settings stands over the desktop's.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import { createInterface } from 'node:readline';
import { promisify } from 'node:util';
import { startSession, waitFor, windowsNamed } from './lib/harness.mjs';
import { geometryOf, pixelsOf, screenshotOfScreen } from './lib/pixels.mjs';

const run = promisify(execFile);
const Bg0 = { light: [0xf4, 0xf6, 0xfa], dark: [0x07, 0x09, 0x0f] };
// What the portal serves for each of GNOME's color-scheme values.
const PortalScheme = { default: 0, 'prefer-dark': 1, 'prefer-light': 2 };

let session;
let monitor;
after(async () => {
  await session?.close();
  monitor?.kill();
});

const gdbus = async (...args) => (await run('gdbus', ['call', '--session', ...args], { timeout: 10000 })).stdout;
const portalRuns = async () =>
  (await gdbus('-d', 'org.freedesktop.DBus', '-o', '/org/freedesktop/DBus', '-m', 'org.freedesktop.DBus.NameHasOwner', 'org.freedesktop.portal.Desktop')).includes('true');
const portalScheme = async () =>
  Number(/uint32 (\d+)/.exec(await gdbus('-d', 'org.freedesktop.portal.Desktop', '-o', '/org/freedesktop/portal/desktop',
    '-m', 'org.freedesktop.portal.Settings.Read', 'org.freedesktop.appearance', 'color-scheme'))?.[1]);

/**
 * The desktop's style, set as GNOME's Settings → Appearance sets it: in the
 * session's own dconf. A portal that runs already serves it before this
 * returns; one not yet started reads it when the program starts it.
 */
async function desktopPrefers(scheme) {
  await run('gsettings', ['set', 'org.gnome.desktop.interface', 'color-scheme', scheme], { timeout: 10000 });
  if (await portalRuns()) await waitFor(async () => (await portalScheme()) === PortalScheme[scheme], { what: `the portal to serve ${scheme}` });
}

/** The Settings portal's methods called on the session bus, as they are called. */
async function watchPortalReads() {
  const reads = [];
  let watching = false;
  monitor = spawn('dbus-monitor', ['--session', "type='method_call',interface='org.freedesktop.portal.Settings'"], { stdio: ['ignore', 'pipe', 'inherit'] });
  createInterface({ input: monitor.stdout }).on('line', (line) => {
    // Its first words, the bus's NameLost, come once it watches.
    if (line.includes('member=NameLost')) watching = true;
    const member = / member=(\w+)/.exec(line)?.[1];
    if (line.startsWith('method call') && member) reads.push(member);
  });
  await waitFor(() => watching, { what: 'dbus-monitor' });
  return reads;
}

/** The mean colour of a block near the window's lower right corner, on screen. */
async function cornerColour(id) {
  const box = await geometryOf(id);
  const { data } = await pixelsOf(await screenshotOfScreen(), { x: box.x + box.width - 40, y: box.y + box.height - 40, width: 16, height: 16 });
  const mean = [0, 1, 2].map((channel) => {
    let sum = 0;
    for (let at = channel; at < data.length; at += 3) sum += data[at];
    return Math.round(sum / (data.length / 3));
  });
  return mean;
}

const lightness = ([r, g, b]) => (r + g + b) / 3;

/**
 * Starts the program and looks at its window from the moment it maps until
 * the page is up: the colour of its first frame, and the darkest and the
 * lightest seen since.
 */
async function startWatching() {
  const seen = [];
  let watching = true;
  const watch = (async () => {
    const [id] = await waitFor(async () => {
      const ids = await windowsNamed('Quorix Desktop');
      return ids.length && ids;
    }, { timeout: 30000, interval: 20, what: 'the window' });
    while (watching) seen.push(await cornerColour(id).catch(() => null));
  })();
  session = await startSession();
  // A first start after a build is slow: WebKit fills its caches.
  await waitFor(() => session.execute('return document.querySelector("main section") !== null'), { timeout: 30000, what: 'a view' });
  watching = false;
  await watch;
  return seen.filter(Boolean);
}

const pageForm = () =>
  session.execute('return [matchMedia("(prefers-color-scheme: light)").matches ? "light" : "dark", getComputedStyle(document.body).backgroundColor]');
const rgb = ([r, g, b]) => `rgb(${r}, ${g}, ${b})`;

test('a light desktop gets a light window from its first frame, and the page follows the desktop as it changes', async () => {
  // Nothing in this session has asked the portal yet: the program's start
  // brings it up, as on a desktop where it is the first to ask.
  await desktopPrefers('prefer-light');
  const reads = await watchPortalReads();
  const seen = await startWatching();
  assert.ok(reads.some((member) => member === 'ReadOne' || member === 'Read'), `the program asked the portal: ${reads}`);
  assert.ok(seen.length > 0);
  assert.deepEqual(seen[0], Bg0.light, `the first frame is ${seen[0]}`);
  for (const colour of seen) assert.ok(lightness(colour) > 200, `a dark frame: ${colour}`);
  assert.deepEqual(await pageForm(), ['light', rgb(Bg0.light)]);

  await desktopPrefers('prefer-dark');
  await waitFor(async () => (await pageForm())[0] === 'dark', { what: 'the page to turn dark' });
  assert.deepEqual(await pageForm(), ['dark', rgb(Bg0.dark)]);
  const [id] = await windowsNamed('Quorix Desktop');
  await waitFor(async () => lightness(await cornerColour(id)) < 40, { what: 'the window to turn dark' });

  await desktopPrefers('prefer-light');
  await waitFor(async () => (await pageForm())[0] === 'light', { what: 'the page to turn light again' });

  // No preference: GTK's own settings stand, and the session's say dark.
  await desktopPrefers('default');
  await waitFor(async () => (await pageForm())[0] === 'dark', { what: 'the page to take GTK’s dark' });
});

test('a choice kept in Settings stands over the desktop, and "As the desktop" gives it back', async () => {
  const save = (appearance) =>
    session.executeAsync(`window.__QUORIX_IPC__.invoke("save_preferences", { changes: { appearance: "${appearance}" } }).then(arguments[0], (e) => arguments[0](String(e)))`);
  await save('dark');
  await waitFor(async () => (await pageForm())[0] === 'dark', { what: 'the chosen dark form' });
  await desktopPrefers('prefer-light');
  await new Promise((resolve) => setTimeout(resolve, 500));
  assert.equal((await pageForm())[0], 'dark');
  await save('system');
  await waitFor(async () => (await pageForm())[0] === 'light', { what: 'the desktop’s light form' });
  await save('dark');
  await session.close();
  session = null;
});

test('a kept dark choice, or a dark desktop, gets a dark window from its first frame', async () => {
  await desktopPrefers('prefer-light');
  // The choice above is kept: dark over a light desktop.
  let seen = await startWatching();
  assert.deepEqual(seen[0], Bg0.dark, `the first frame is ${seen[0]}`);
  for (const colour of seen) assert.ok(lightness(colour) < 60, `a light frame: ${colour}`);
  await session.executeAsync('window.__QUORIX_IPC__.invoke("save_preferences", { changes: { appearance: "system" } }).then(arguments[0])');
  await session.close();

  await desktopPrefers('prefer-dark');
  seen = await startWatching();
  assert.deepEqual(seen[0], Bg0.dark, `the first frame is ${seen[0]}`);
  for (const colour of seen) assert.ok(lightness(colour) < 60, `a light frame: ${colour}`);
  assert.deepEqual(await pageForm(), ['dark', rgb(Bg0.dark)]);
});
