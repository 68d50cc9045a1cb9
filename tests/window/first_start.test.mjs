// First start: the configuration is seeded before the document asks for it,
// and the window `main` is what the program declares it to be.
import { test, after, before } from 'node:test';
import assert from 'node:assert/strict';
import { copyFileSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startSession, readConfig, windowsNamed, x, focusedWindowName, automationProgram, waitFor } from './lib/harness.mjs';

let session;
// The program embeds everything it serves: a copy in an unrelated folder runs the same.
const elsewhere = mkdtempSync(join(tmpdir(), 'quorix-elsewhere-'));
const copied = join(elsewhere, 'quorix-desktop');

before(async () => {
  assert.equal(readConfig(), null, 'the session starts without a configuration');
  copyFileSync(automationProgram, copied);
  session = await startSession({ binary: copied });
});
after(async () => {
  await session?.close();
  rmSync(elsewhere, { recursive: true, force: true });
});

test('the default record is stored by the time the document has loaded', async () => {
  const config = readConfig();
  assert.ok(config, 'config.json exists');
  const stored = JSON.parse(config).quorix_config;
  assert.equal(stored.deployment_mode, 'cloud');
  assert.equal(stored.onboarding_done, false);
  assert.equal(stored.first_launch, true);
  assert.equal(config.split('\n').length, 12);
});

test('the embedded document boots from the stored record', async () => {
  assert.equal(await session.url(), 'quorix://app/index.html');
  assert.equal(await session.title(), 'Quorix Desktop');
  // The host's version replaces the document's own, so the commands answered.
  const text = await waitFor(async () => {
    const shown = await session.execute('return document.getElementById("root").innerText');
    return shown.includes('v0.3.0') && shown;
  }, { what: 'the titlebar with the host version' });
  assert.match(text, /Quorix Desktop/);
});

test('the window is 1100 x 720, centred, titled, frameless and focused', async () => {
  const rect = await session.rect();
  assert.deepEqual({ width: rect.width, height: rect.height }, { width: 1100, height: 720 });
  const screen = await session.execute('return [screen.width, screen.height]');
  assert.equal(rect.x, Math.round((screen[0] - 1100) / 2));
  assert.equal(rect.y, Math.round((screen[1] - 720) / 2));

  const [id] = await windowsNamed('Quorix Desktop');
  assert.ok(id, 'an X window titled "Quorix Desktop"');
  // Motif hints with the decorations flag set and no decorations asked for.
  const motif = await x('xprop', '-id', id, '_MOTIF_WM_HINTS');
  assert.match(motif, /= 0x2, 0x0, 0x0/);
  const hints = await x('xprop', '-id', id, 'WM_NORMAL_HINTS');
  assert.match(hints, /program specified minimum size: 900 by 600/);
  const icon = await x('xprop', '-id', id, '_NET_WM_ICON');
  assert.match(icon, /Icon \(16 x 16\)/);
  assert.equal(await focusedWindowName(), 'Quorix Desktop');
});

test('an inline script injected into the page does not run', async () => {
  const outcome = await session.executeAsync(`
    const done = arguments[arguments.length - 1];
    let violation = null;
    document.addEventListener('securitypolicyviolation', (e) => { violation = e.violatedDirective; });
    const script = document.createElement('script');
    script.textContent = 'window.__injected = true';
    document.head.appendChild(script);
    const handler = document.createElement('img');
    handler.setAttribute('onerror', 'window.__injectedHandler = true');
    handler.src = 'data:,not-an-image';
    document.body.appendChild(handler);
    setTimeout(() => done({ ran: window.__injected === true, handlerRan: window.__injectedHandler === true, violation }), 500);
  `);
  assert.equal(outcome.ran, false);
  assert.equal(outcome.handlerRan, false);
  assert.match(String(outcome.violation), /script-src/);
});
