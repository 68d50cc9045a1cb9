// The light form follows the desktop: with a desktop portal that says light
// the window is light from its first frame, the page reports
// prefers-color-scheme light, and a change of the desktop's style while the
// program runs is followed; a dark desktop gets a dark first frame. A choice
// made in Settings stands over the desktop's.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';
import { join } from 'node:path';
import { startSession, waitFor, windowsNamed } from './lib/harness.mjs';
import { geometryOf, pixelsOf, screenshotOfScreen } from './lib/pixels.mjs';

const Bg0 = { light: [0xf4, 0xf6, 0xfa], dark: [0x07, 0x09, 0x0f] };
const Scheme = { dark: 1, light: 2 };

let portal;
let session;
after(async () => {
  await session?.close();
  portal?.stdin.end();
});

async function startPortal(scheme) {
  portal?.stdin.end();
  const events = [];
  portal = spawn('/usr/bin/python3', [join(import.meta.dirname, 'lib', 'settings_portal.py'), String(scheme)], { stdio: ['pipe', 'pipe', 'inherit'] });
  createInterface({ input: portal.stdout }).on('line', (line) => events.push(JSON.parse(line)));
  await waitFor(() => events.some((e) => e.event === 'ready'), { what: 'the stand-in portal' });
  return events;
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
  const events = await startPortal(Scheme.light);
  const seen = await startWatching();
  assert.ok(events.some((e) => e.event === 'read'), 'the program asked the portal');
  assert.ok(seen.length > 0);
  assert.deepEqual(seen[0], Bg0.light, `the first frame is ${seen[0]}`);
  for (const colour of seen) assert.ok(lightness(colour) > 200, `a dark frame: ${colour}`);
  assert.deepEqual(await pageForm(), ['light', rgb(Bg0.light)]);

  portal.stdin.write(JSON.stringify({ cmd: 'scheme', value: Scheme.dark }) + '\n');
  await waitFor(async () => (await pageForm())[0] === 'dark', { what: 'the page to turn dark' });
  assert.deepEqual(await pageForm(), ['dark', rgb(Bg0.dark)]);
  const [id] = await windowsNamed('Quorix Desktop');
  await waitFor(async () => lightness(await cornerColour(id)) < 40, { what: 'the window to turn dark' });

  portal.stdin.write(JSON.stringify({ cmd: 'scheme', value: Scheme.light }) + '\n');
  await waitFor(async () => (await pageForm())[0] === 'light', { what: 'the page to turn light again' });
});

test('a choice kept in Settings stands over the desktop, and "As the desktop" gives it back', async () => {
  const save = (appearance) =>
    session.executeAsync(`window.__QUORIX_IPC__.invoke("save_preferences", { changes: { appearance: "${appearance}" } }).then(arguments[0], (e) => arguments[0](String(e)))`);
  await save('dark');
  await waitFor(async () => (await pageForm())[0] === 'dark', { what: 'the chosen dark form' });
  portal.stdin.write(JSON.stringify({ cmd: 'scheme', value: Scheme.light }) + '\n');
  await new Promise((resolve) => setTimeout(resolve, 500));
  assert.equal((await pageForm())[0], 'dark');
  await save('system');
  await waitFor(async () => (await pageForm())[0] === 'light', { what: 'the desktop’s light form' });
  await save('dark');
  await session.close();
  session = null;
});

test('a kept dark choice, or a dark desktop, gets a dark window from its first frame', async () => {
  await startPortal(Scheme.light);
  // The choice above is kept: dark over a light desktop.
  let seen = await startWatching();
  assert.deepEqual(seen[0], Bg0.dark, `the first frame is ${seen[0]}`);
  for (const colour of seen) assert.ok(lightness(colour) < 60, `a light frame: ${colour}`);
  await session.executeAsync('window.__QUORIX_IPC__.invoke("save_preferences", { changes: { appearance: "system" } }).then(arguments[0])');
  await session.close();

  await startPortal(Scheme.dark);
  seen = await startWatching();
  assert.deepEqual(seen[0], Bg0.dark, `the first frame is ${seen[0]}`);
  for (const colour of seen) assert.ok(lightness(colour) < 60, `a light frame: ${colour}`);
  assert.deepEqual(await pageForm(), ['dark', rgb(Bg0.dark)]);
});
