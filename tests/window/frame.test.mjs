// The frameless window does the frame's jobs: a press on a drag region's own
// surface moves the window, a press on its texts does not, and the edges
// resize it. Driven with real pointer events through the X server.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startSession, waitFor, x } from './lib/harness.mjs';

let session;
before(async () => {
  session = await startSession();
  // A bar like the titlebar: the marked element with a text inside it.
  await session.execute(`
    const bar = document.createElement('div');
    bar.setAttribute('data-quorix-drag-region', '');
    bar.style.cssText = 'position:fixed;top:0;left:0;right:0;height:38px;background:#123;z-index:99';
    const label = document.createElement('span');
    label.textContent = 'Quorix Desktop';
    label.style.cssText = 'position:absolute;left:20px;top:10px;color:#fff;font-size:14px';
    bar.appendChild(label);
    document.body.appendChild(bar);`);
});
after(() => session?.close());

async function drag(from, by) {
  await x('xdotool', 'mousemove', '--sync', String(from.x), String(from.y));
  await x('xdotool', 'mousedown', '1');
  // The page sees the press and asks the host to move the window; on a busy
  // machine that takes a while, and a pointer already gone would leave
  // nothing to follow.
  await new Promise((r) => setTimeout(r, 500));
  for (let step = 1; step <= 5; step++) {
    await x('xdotool', 'mousemove', '--sync', String(from.x + (by.x * step) / 5), String(from.y + (by.y * step) / 5));
    await new Promise((r) => setTimeout(r, 40));
  }
  await x('xdotool', 'mouseup', '1');
  await new Promise((r) => setTimeout(r, 300));
}

test('a press on the bar itself moves the window', async () => {
  const start = await session.rect();
  await drag({ x: start.x + 600, y: start.y + 20 }, { x: -120, y: 60 });
  const moved = await waitFor(async () => {
    const rect = await session.rect();
    return rect.x !== start.x && rect;
  }, { what: 'the window to move', timeout: 5000 });
  assert.ok(Math.abs(moved.x - (start.x - 120)) <= 2, `x ${start.x} → ${moved.x}`);
  assert.ok(Math.abs(moved.y - (start.y + 60)) <= 2, `y ${start.y} → ${moved.y}`);
  assert.deepEqual([moved.width, moved.height], [start.width, start.height]);
});

test('a press on a text inside the bar does not move it', async () => {
  const start = await session.rect();
  await drag({ x: start.x + 40, y: start.y + 18 }, { x: 100, y: 80 });
  assert.deepEqual(await session.rect(), start);
});

test('the right and bottom edges resize the window, never below 900 x 600', async () => {
  const start = await session.rect();
  await drag({ x: start.x + start.width - 2, y: start.y + 300 }, { x: 80, y: 0 });
  const wider = await waitFor(async () => {
    const rect = await session.rect();
    return rect.width !== start.width && rect;
  }, { what: 'the window to widen', timeout: 5000 });
  assert.ok(Math.abs(wider.width - (start.width + 80)) <= 3, `width ${start.width} → ${wider.width}`);

  await drag({ x: wider.x + 400, y: wider.y + wider.height - 2 }, { x: 0, y: -400 });
  const shortest = await session.rect();
  assert.equal(shortest.height, 600, 'the minimum height holds');
});
