// On a screen at twice the density (GDK_SCALE=2, a 2200×1440 screen: CTest
// gives this file both), the window keeps its logical size at twice the
// device pixels, the page draws at device resolution, not at 1x stretched,
// and the smallest window still holds everything.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { startSession, waitFor, windowsNamed, writeReturningUserConfig } from './lib/harness.mjs';
import { openFromSidebar, waitForScreen } from './lib/journey.mjs';
import { geometryOf, pixelsOf, sizeOf, steepSteps } from './lib/pixels.mjs';
import { layoutFaults } from '../../ui/tests/page/lib/layout.mjs';
import { startFakeMemoryService } from '../fixtures/fake-memory-service/server.mjs';

const shots = process.env.QUORIX_JOURNEY_DIR ?? join(dirname(process.env.QUORIX_BINARY), 'journeys');

let fake;
let session;
before(async () => {
  assert.equal(process.env.GDK_SCALE, '2', 'the test runs at GDK_SCALE=2');
  mkdirSync(shots, { recursive: true });
  fake = await startFakeMemoryService({ port: 0, demo: true });
  writeReturningUserConfig(fake.url);
  session = await startSession();
  await waitForScreen(session, 'home', { sidebar: true });
});
after(async () => {
  await session?.close();
  await fake?.close();
});

async function windowGeometry() {
  const [id] = await windowsNamed('Quorix Desktop');
  return geometryOf(id);
}

const pageSize = () => session.execute('return { ratio: devicePixelRatio, width: innerWidth, height: innerHeight }');

// Fonts loaded, the view's entrance over, two frames drawn.
const settle = () =>
  session.executeAsync(`
    const done = arguments[arguments.length - 1];
    document.fonts.ready.then(() => setTimeout(() => requestAnimationFrame(() => requestAnimationFrame(() => done(true))), 700));`);

async function photograph(name) {
  await settle();
  const png = Buffer.from(await session.screenshot(), 'base64');
  writeFileSync(join(shots, name), png);
  return png;
}

test('the window is 1100×720 logical, 2200×1440 device pixels, and the page sees twice the density', async () => {
  const { width, height } = await session.rect();
  assert.deepEqual({ width, height }, { width: 1100, height: 720 });
  const geometry = await windowGeometry();
  assert.deepEqual([geometry.width, geometry.height], [2200, 1440], 'the X window, in device pixels');
  assert.deepEqual(await pageSize(), { ratio: 2, width: 1100, height: 720 });
});

// The marks a person reads the shell by: the titlebar's logo, and the active
// sidebar entry's glyph and label (white on Home, jade on Ask).
const Marks = {
  'the titlebar logo': 'header[data-quorix-drag-region] svg',
  "the active entry's glyph": 'nav[aria-label="Views"] button[aria-current=page] svg',
  "the active entry's label": 'nav[aria-label="Views"] button[aria-current=page] span:last-child',
};

test('Home and Ask draw their text, glyphs and logo at device resolution', async (t) => {
  for (const view of ['Home', 'Ask']) {
    if (view !== 'Home') await openFromSidebar(session, view);
    const png = await photograph(`hidpi-${view.toLowerCase()}.png`);
    assert.deepEqual(await sizeOf(png), { width: 2200, height: 1440 }, `the ${view} screenshot, in device pixels`);
    for (const [mark, selector] of Object.entries(Marks)) {
      const box = await session.execute(
        'const b = document.querySelector(arguments[0]).getBoundingClientRect(); return [b.left, b.top, b.right, b.bottom]',
        selector,
      );
      // The mark's box in device pixels, with a margin of background around it.
      const [x0, y0, x1, y1] = [Math.floor(box[0] * 2) - 2, Math.floor(box[1] * 2) - 2, Math.ceil(box[2] * 2) + 2, Math.ceil(box[3] * 2) + 2];
      const grey = await pixelsOf(png, { x: x0, y: y0, width: x1 - x0, height: y1 - y0 }, 'gray');
      const steps = steepSteps(grey, { x0, y0 });
      const where = `${mark} on ${view} (${JSON.stringify(steps)})`;
      t.diagnostic(where);
      assert.ok(steps.contrast >= 100, `${where} stands out from its background`);
      // Antialiased edges of shapes drawn at device resolution fall anywhere;
      // a page drawn at 1x and doubled has none inside a 2×2 block.
      assert.ok(steps.insideBlocks >= 10 && steps.betweenBlocks >= 10, `${where} has sharp edges at device resolution`);
    }
  }
});

// Run in the page: what of the shell sticks out of the window or out of its
// own box (the titlebar, the sidebar, the content area), as readable lines.
function shellFaults() {
  const faults = [];
  const root = document.documentElement;
  if (root.scrollWidth > innerWidth) faults.push(`the page is ${root.scrollWidth} wide in a ${innerWidth} window`);
  if (root.scrollHeight > innerHeight) faults.push(`the page is ${root.scrollHeight} high in a ${innerHeight} window`);
  for (const selector of ['header[data-quorix-drag-region]', 'nav[aria-label="Views"]', 'main']) {
    const part = document.querySelector(selector);
    if (!part) {
      faults.push(`there is no ${selector}`);
      continue;
    }
    const box = part.getBoundingClientRect();
    if (box.left < -0.5 || box.top < -0.5 || box.right > innerWidth + 0.5 || box.bottom > innerHeight + 0.5) {
      faults.push(`${selector} (${box.left},${box.top})–(${box.right},${box.bottom}) reaches out of the window`);
    }
    // The content area scrolls up and down; what it holds is layoutFaults' to check.
    if (selector === 'main') continue;
    for (const element of part.querySelectorAll('*')) {
      const b = element.getBoundingClientRect();
      if (b.width === 0 || b.height === 0) continue;
      if (b.left < box.left - 0.5 || b.top < box.top - 0.5 || b.right > box.right + 0.5 || b.bottom > box.bottom + 0.5) {
        faults.push(`${element.tagName} "${element.textContent.slice(0, 30)}" sticks out of ${selector}`);
      }
    }
  }
  return faults;
}

test('at 900×600 the window is 1800×1200 device pixels and nothing on Home or Ask sticks out', async () => {
  await session.setRect({ width: 900, height: 600 });
  await waitFor(async () => {
    const { width, height } = await pageSize();
    return width === 900 && height === 600;
  }, { what: 'the page at 900×600' });
  const geometry = await windowGeometry();
  assert.deepEqual([geometry.width, geometry.height], [1800, 1200], 'the X window, in device pixels');
  assert.equal((await pageSize()).ratio, 2);

  for (const view of ['Home', 'Ask']) {
    await openFromSidebar(session, view);
    await settle();
    const faults = [
      ...(await session.execute(`return (${shellFaults.toString()})()`)),
      ...(await session.execute(`return (${layoutFaults.toString()})()`)),
    ];
    if (view === 'Home') await photograph('hidpi-home-900x600.png');
    assert.deepEqual(faults, [], `${view} at 900×600`);
  }
});
