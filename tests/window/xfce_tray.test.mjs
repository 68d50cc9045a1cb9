// The tray icon in a real desktop's tray: Xfce's panel with its status tray
// plugin shows our StatusNotifierItem with our own icon, pixel for pixel;
// a left click brings the window forward, and a right click opens our menu,
// whose last entry quits the program.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { focusedWindowName, startProgram, waitFor, windowOf, windowsNamed, withTimeout, x } from './lib/harness.mjs';
import { cropOf, geometryOf, pixelsOf, screenshotOfScreen as screenshot } from './lib/pixels.mjs';
import { registeredItems, startXfcePanel } from './lib/xfce_panel.mjs';

const TITLE = 'Quorix Desktop';
const shots = process.env.QUORIX_JOURNEY_DIR ?? join(dirname(process.env.QUORIX_BINARY), 'journeys');
const IconSizes = [16, 22, 24, 32, 48, 64];
const Jade = [0x00, 0xdf, 0xa2];

let panel;
let other;
before(async () => {
  mkdirSync(shots, { recursive: true });
  panel = await startXfcePanel({ size: 32 });
});
after(async () => {
  other?.kill();
  await panel?.stop();
});

const differs = (data, i, colour, by) =>
  Math.abs(data[i] - colour[0]) + Math.abs(data[i + 1] - colour[1]) + Math.abs(data[i + 2] - colour[2]) > by;

/**
 * What the panel shows in its strip, from a screenshot: its background (the
 * commonest colour) and the box of everything else on it, in screen pixels
 * (null when it holds nothing). Rows of one colour across the whole panel
 * are its border, not an item.
 */
async function panelContents(png) {
  const { x: left, y: top, width, height } = panel.geometry;
  const { data } = await pixelsOf(png, { x: left, y: top, width, height }, 'rgb');
  const tally = new Map();
  for (let i = 0; i < data.length; i += 3) {
    const key = data.readUIntBE(i, 3);
    tally.set(key, (tally.get(key) ?? 0) + 1);
  }
  const commonest = [...tally].sort((a, b) => b[1] - a[1])[0][0];
  const background = [commonest >> 16, (commonest >> 8) & 0xff, commonest & 0xff];
  let box = null;
  for (let y = 0; y < height; y++) {
    const row = [];
    for (let x = 0; x < width; x++) if (differs(data, (y * width + x) * 3, background, 24)) row.push(x);
    if (row.length === 0 || row.length > width * 0.9) continue;
    box = {
      x0: Math.min(box?.x0 ?? Infinity, row[0]),
      x1: Math.max(box?.x1 ?? -1, row.at(-1)),
      y0: box?.y0 ?? y,
      y1: y,
    };
  }
  if (!box) return { background, icon: null };
  return {
    background,
    icon: { x: left + box.x0, y: top + box.y0, width: box.x1 - box.x0 + 1, height: box.y1 - box.y0 + 1 },
    // The colour at (x, y) of the screen; none outside the panel.
    at: (x, y) => {
      if (x < left || y < top || x >= left + width || y >= top + height) return [NaN, NaN, NaN];
      const i = ((y - top) * width + (x - left)) * 3;
      return data.subarray(i, i + 3);
    },
  };
}

/**
 * How far the panel's item is from our own icon of each size laid over the
 * panel's background, at the best of a few offsets: the mean difference per
 * colour channel (0 to 255) for the closest size.
 */
async function closestIcon({ icon: place, background, at }) {
  let best = { difference: Infinity };
  for (const size of IconSizes) {
    if (size < place.width || size > place.width + 4) continue;
    const file = join(import.meta.dirname, '..', '..', 'icons', `${size}x${size}.png`);
    const { data: ours } = await pixelsOf(file, { x: 0, y: 0, width: size, height: size }, 'rgba');
    for (let dy = -2; dy <= 2; dy++) {
      for (let dx = -2; dx <= 2; dx++) {
        const x0 = place.x + Math.floor((place.width - size) / 2) + dx;
        const y0 = place.y + Math.floor((place.height - size) / 2) + dy;
        let total = 0;
        for (let y = 0; y < size; y++) {
          for (let x = 0; x < size; x++) {
            const shown = at(x0 + x, y0 + y);
            const p = (y * size + x) * 4;
            const alpha = ours[p + 3] / 255;
            for (let c = 0; c < 3; c++) total += Math.abs(shown[c] - (ours[p + c] * alpha + background[c] * (1 - alpha)));
          }
        }
        const difference = total / (size * size * 3);
        if (difference < best.difference) best = { size, difference };
      }
    }
  }
  return best;
}

async function focusAnotherWindow() {
  if (!other) other = spawn('xmessage', ['-name', 'other', '-title', 'other window', '-geometry', '+900+600', 'another program'], { stdio: 'ignore' });
  const [id] = await waitFor(() => windowsNamed('other window').then((ids) => ids.length && ids), { what: 'the other window' });
  await x('xdotool', 'windowfocus', '--sync', id);
  assert.equal(await focusedWindowName(), 'other window');
}

const visibleWindows = async () => (await x('xdotool', 'search', '--onlyvisible', '--name', '.*').catch(() => '')).split('\n').filter(Boolean);

test('in an Xfce panel', async (t) => {
  const program = startProgram();
  t.after(async () => {
    program.stop();
    await program.exited;
  });
  await windowOf(program);
  const ours = `org.kde.StatusNotifierItem-${program.child.pid}-`;
  await waitFor(async () => (await registeredItems()).some((item) => item.startsWith(ours)), {
    timeout: 15000,
    what: "our item in the panel's watcher",
  });

  // The panel draws the item once it has read the item's properties: two
  // screenshots in a row that show the same thing there.
  let shown;
  await waitFor(
    async () => {
      const png = await screenshot();
      const contents = await panelContents(png);
      const same = contents.icon && JSON.stringify(contents.icon) === JSON.stringify(shown?.contents.icon);
      shown = { png, contents };
      return same;
    },
    { timeout: 15000, interval: 300, what: 'the panel to show an item' },
  );
  const { png, contents } = shown;
  const { icon } = contents;
  writeFileSync(join(shots, 'xfce-tray-full.png'), png);
  const { x: left, y: top, height } = panel.geometry;
  const crop = await cropOf(png, { x: left, y: top, width: icon.x + icon.width + 40 - left, height });
  writeFileSync(join(shots, 'xfce-tray.png'), crop);

  await t.test('the panel shows our icon, sharp: our own pixels at one of our sizes, not a fallback and not scaled', async (t) => {
    const { data } = await pixelsOf(png, icon, 'rgb');
    let jade = 0;
    for (let i = 0; i < data.length; i += 3) if (!differs(data, i, Jade, 45)) jade += 1;
    const closest = await closestIcon(contents);
    t.diagnostic(`the item at ${JSON.stringify(icon)}: ${jade} jade pixels, closest to our ${closest.size}-pixel icon, off by ${closest.difference.toFixed(2)} per channel`);
    assert.ok(jade >= 8, `the item has ${jade} jade pixels: it is not our icon`);
    // Our icon scaled from another size is off by 3 or more.
    assert.ok(closest.difference <= 1.5, `the item is our icon drawn as it is (off by ${closest.difference.toFixed(2)} per channel)`);
  });

  const centre = [String(icon.x + (icon.width >> 1)), String(icon.y + (icon.height >> 1))];

  await t.test('a left click on it brings the window forward', async () => {
    await focusAnotherWindow();
    await x('xdotool', 'mousemove', ...centre, 'click', '1');
    await waitFor(async () => (await focusedWindowName()) === TITLE, { what: 'the Quorix window to take the focus' });
  });

  await t.test('a right click opens our menu; its last entry, Quit Quorix, ends the program and the item goes', async () => {
    const before = new Set(await visibleWindows());
    await x('xdotool', 'mousemove', ...centre, 'click', '3');
    // The menu is a new window, taller than any tooltip.
    const menu = await waitFor(
      async () => {
        for (const id of await visibleWindows()) {
          if (before.has(id)) continue;
          const geometry = await geometryOf(id);
          if (geometry.height > 100) return geometry;
        }
        return null;
      },
      { what: 'the menu to open' },
    );
    await new Promise((r) => setTimeout(r, 300));
    // The panel, its item and the menu under it.
    const shot = await screenshot();
    const framed = { x: Math.max(menu.x - 20, 0), y: 0, width: menu.width + 40, height: menu.y + menu.height + 20 };
    const menuPng = await cropOf(shot, framed);
    writeFileSync(join(shots, 'xfce-tray-menu.png'), menuPng);

    // In a GTK menu with no entry chosen yet, Up chooses the last one.
    await x('xdotool', 'key', 'Up', 'Return');
    const { code, signal } = await withTimeout(program.exited, 15000, 'the program to end');
    assert.deepEqual({ code, signal }, { code: 0, signal: null }, program.stderr());
    await waitFor(async () => !(await registeredItems()).some((item) => item.startsWith(ours)), {
      what: "our item to leave the panel's watcher",
    });
    await waitFor(async () => (await panelContents(await screenshot())).icon === null, { what: 'the panel to drop the icon' });
  });
});
