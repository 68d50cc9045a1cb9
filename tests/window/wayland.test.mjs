// The program on a Wayland desktop, natively: Weston on its headless backend,
// GDK_BACKEND=wayland and no X display given to the program. The window
// shows, dark from its first frame, its page reaches the memory service
// through the host, Quick ask says where the keys can be set, and Quit ends
// the program with status 0.
//
// The program is started here, not by WebKitWebDriver, so that its exit
// status can be read: it serves automation through WebKit's inspector
// server, and the driver attaches to that (--target).
//
// Headless Weston has no seat: no pointer and no keyboard. What a user
// would click is therefore clicked in the page (element.click()), and the
// window's drag regions, which hand a real press to the compositor, cannot
// be tried here.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { copyFileSync, mkdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { automationProgram, program, startProgram, waitFor, withTimeout, writeReturningUserConfig } from './lib/harness.mjs';
import { attachDriver, inspectorAddress } from './lib/inspector_driver.mjs';
import { desktopColour, pixelsOf, startWeston } from './lib/weston.mjs';
import { startTrayHost } from './lib/tray_host.mjs';
import { startFakeMemoryService } from '../fixtures/fake-memory-service/server.mjs';

// The window's background before and under the page (bg0).
const dark = [0x07, 0x09, 0x0f];
const photo = join(process.env.QUORIX_JOURNEY_DIR ?? join(dirname(program), 'journeys'), 'wayland-home.png');

let weston;
let fake;
let tray;
let started;
let page;
let recording;

// Screenshots, one after another as fast as the compositor gives them,
// until stopped.
function recordFrames() {
  const frames = [];
  let going = true;
  const loop = (async () => {
    while (going) frames.push(await weston.screenshot());
  })();
  loop.catch(() => {}); // reported by stop()
  return {
    async stop() {
      going = false;
      await loop;
      return frames;
    },
  };
}

// What a frame shows: how much of it a window covers, that cover's most
// common colour and its mean brightness (0…255).
async function look(png) {
  const { rgb } = await pixelsOf(png);
  const counts = new Map();
  let desktop = 0;
  let brightness = 0;
  for (let i = 0; i < rgb.length; i += 3) {
    const [r, g, b] = [rgb[i], rgb[i + 1], rgb[i + 2]];
    if (r === desktopColour[0] && g === desktopColour[1] && b === desktopColour[2]) {
      desktop++;
      continue;
    }
    const key = (r << 16) | (g << 8) | b;
    counts.set(key, (counts.get(key) ?? 0) + 1);
    brightness += 0.2126 * r + 0.7152 * g + 0.0722 * b;
  }
  const pixels = rgb.length / 3;
  const covered = pixels - desktop;
  const [common] = [...counts].sort((a, b) => b[1] - a[1]);
  return {
    covered: covered / pixels,
    common: common ? [common[0] >> 16, (common[0] >> 8) & 0xff, common[0] & 0xff] : null,
    brightness: covered ? brightness / covered : 0,
  };
}

const hex = (colour) => '#' + colour.map((c) => c.toString(16).padStart(2, '0')).join('');
const shownView = () => page.execute('return document.querySelector("main section")?.getAttribute("aria-label") ?? ""');

before(async () => {
  weston = await startWeston({ width: 1100, height: 720 });
  fake = await startFakeMemoryService({ port: 0 });
  writeReturningUserConfig(fake.url);
  // A panel's tray, for the way out of the program.
  tray = await startTrayHost();

  const inspector = await inspectorAddress();
  recording = recordFrames();
  started = startProgram(automationProgram, { env: { ...weston.env, WEBKIT_INSPECTOR_SERVER: inspector } });
  page = await attachDriver(started, inspector, weston.env);
});

after(async () => {
  await recording?.stop().catch(() => {});
  started?.stop();
  if (started) await withTimeout(started.exited, 5000, 'the program to end').catch(() => started.child.kill('SIGKILL'));
  page?.child.kill();
  await tray?.stop();
  await fake?.close();
  await weston?.stop();
});

test('the window shows on Wayland, dark from its first frame, and its page reaches the service through the host', async () => {
  const [health] = await withTimeout(fake.control.waitForRequests('health'), 20000, 'GET /health');
  // From the host's own process, not the page's fetch: no page origin.
  assert.equal(health.method, 'GET');
  assert.equal(health.headers.origin, undefined);
  assert.equal(await page.title(), 'Quorix Desktop');
  await waitFor(async () => (await shownView()) === 'Home', { timeout: 15000, what: 'Home' });
  const frames = await recording.stop();

  const looks = [];
  for (const png of frames) looks.push({ ...(await look(png)), png });
  const shown = looks.filter((l) => l.covered > 0);
  assert.ok(shown.length > 0, `no frame of ${looks.length} showed the window:\n${started.stderr()}`);
  // The window is the output's size and covers it whole from the start.
  assert.equal(shown[0].covered, 1, `the first frame with the window covers ${shown[0].covered} of the output`);
  for (const [index, seen] of shown.entries()) {
    const where = `frame ${index + 1} of ${shown.length} (${seen.png})`;
    assert.deepEqual(seen.common, dark, `${where} is mostly ${hex(seen.common)}, not the window's ${hex(dark)}`);
    assert.ok(seen.brightness < 40, `${where} is bright: ${seen.brightness.toFixed(1)}`);
  }

  // Home once the service answered, for a person to look at.
  await waitFor(
    async () => /online/i.test(await page.execute('return document.querySelector("header [role=status]")?.getAttribute("aria-label") ?? ""')),
    { what: 'the service online in the title bar' },
  );
  const home = await weston.screenshot();
  assert.deepEqual((await look(home)).common, dark);
  mkdirSync(dirname(photo), { recursive: true });
  copyFileSync(home, photo);
});

test('Quick ask, with no shortcut portal and no X11 display, points to the desktop\'s own keyboard settings', async () => {
  const status = await waitFor(
    async () => {
      const now = await page.executeAsync('window.__QUORIX_IPC__.invoke("quick_ask_status").then(arguments[0])');
      return now.state !== 'pending' && now;
    },
    { timeout: 15000, what: 'the desktop to answer about the keys' },
  );
  // No grab of its own on Wayland: the program says so, and why.
  assert.equal(status.state, 'unavailable', JSON.stringify(status));
  assert.match(status.reason, /no shortcut portal, and the display is not X11/);
  assert.equal(status.keys, 'Ctrl+Alt+Space');

  await page.execute('document.querySelector(\'nav[aria-label="Views"] button[title^="Settings ("]\').click()');
  const note = await waitFor(() => page.execute('return document.querySelector("[data-quick-ask-status]")?.textContent ?? ""'), {
    what: 'the Quick ask note in Settings',
  });
  assert.match(note, /This desktop offers no global shortcuts\. Bind this command in your desktop's keyboard settings instead: quorix-desktop --ask/);
});

// Weston's headless backend has no seat, so nothing can press a close key,
// and no client can ask the compositor to close another client's window
// (xdg_toplevel.close comes from the compositor alone). The program does not
// take SIGTERM for a close, and its application actions hold no quit. The
// tray menu's "Quit Quorix" is the way a Wayland user has besides the
// compositor's close, and it ends the program as a close does: the
// application's main loop returns, and its status is the program's.
test('Quit in the tray menu ends the program with status 0, the compositor still running', async () => {
  assert.equal(started.child.exitCode, null, `the program ended early:\n${started.stderr()}`);
  const { service } = await tray.event('registered');
  await tray.click(service, 'Quit Quorix');
  const { code, signal } = await withTimeout(started.exited, 10000, 'the program to end after Quit');
  assert.deepEqual({ code, signal }, { code: 0, signal: null }, started.stderr());
  // A protocol error or a lost display would have ended it too, with 1.
  assert.doesNotMatch(started.stderr(), /Error \d+ \(.*\) dispatching to Wayland display|Error reading events from display/);
  assert.ok(weston.running(), `weston ended:\n${weston.log()}`);
});
