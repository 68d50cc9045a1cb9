// The tray icon as a desktop's tray host sees it: a StatusNotifierItem with
// its id, tooltip, icon and menu; a left click and each menu entry do what
// they should; the icon finds a tray host that starts late, and leaves the
// bus with the program.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { startProgram, startSession, waitFor, withTimeout, windowsNamed, focusedWindowName, x } from './lib/harness.mjs';
import { startTrayHost } from './lib/tray_host.mjs';

const TITLE = 'Quorix Desktop';
let other;
after(() => other?.kill());

// Another program's window, to take the focus away from ours.
let otherWindow;
async function focusAnotherWindow() {
  if (!otherWindow) {
    other = spawn('xmessage', ['-name', 'other', '-title', 'other window', 'another program'], { stdio: 'ignore' });
    [otherWindow] = await waitFor(() => windowsNamed('other window').then((ids) => ids.length && ids), {
      what: 'the other window',
    });
  }
  await x('xdotool', 'windowfocus', '--sync', otherWindow);
  assert.equal(await focusedWindowName(), 'other window');
}

const ourWindowHasFocus = () =>
  waitFor(async () => (await focusedWindowName()) === TITLE, { what: 'the Quorix window to take the focus' });

// Each test leaves no program and no tray host behind, pass or fail: the
// next one needs the watcher's name and a first start.
async function startTrayHostFor(t) {
  const host = await startTrayHost();
  t.after(() => host.stop());
  return host;
}

function startProgramFor(t, options) {
  const program = startProgram(undefined, options);
  t.after(async () => {
    program.stop();
    await program.exited;
  });
  return program;
}

// An icon file as ARGB bytes, the form IconPixmap carries.
function iconAsArgb(size) {
  const png = join(import.meta.dirname, '..', '..', 'icons', `${size}x${size}.png`);
  const rgba = execFileSync('convert', [png, '-depth', '8', 'rgba:-']);
  const argb = Buffer.alloc(rgba.length);
  for (let i = 0; i < rgba.length; i += 4) {
    argb[i] = rgba[i + 3];
    argb[i + 1] = rgba[i];
    argb[i + 2] = rgba[i + 1];
    argb[i + 3] = rgba[i + 2];
  }
  return argb;
}

const menuEntries = (layout) =>
  layout.children.map(({ properties: p }) => (p.type === 'separator' ? '---' : p.label));

test('with a tray host running', async (t) => {
  const host = await startTrayHostFor(t);
  const program = startProgramFor(t);
  const { service } = await host.event('registered');
  await waitFor(() => windowsNamed(TITLE).then((ids) => ids.length === 1), { what: 'the window' });

  await t.test('the item shows the id, the tooltip and the icon by its name and at every panel size', async () => {
    const item = await host.properties(service);
    assert.equal(item.Id, 'quorix-tray');
    assert.equal(item.ToolTip.title, "Quorix — your company's memory");
    assert.equal(item.Status, 'Active');
    assert.equal(item.Category, 'ApplicationStatus');
    assert.equal(item.ItemIsMenu, false, 'a left click is not for the menu');
    // The installed theme's icon, found beside the program in the build folder.
    assert.equal(item.IconName, 'com.quorixos.desktop');
    const themes = dirname(process.env.QUORIX_BINARY) + '/icons';
    assert.equal(item.IconThemePath, themes);
    assert.ok(existsSync(`${themes}/hicolor/22x22/apps/com.quorixos.desktop.png`));
    const sizes = [16, 22, 24, 32, 48, 64];
    assert.deepEqual(
      item.IconPixmap.map(({ width, height }) => [width, height]),
      sizes.map((size) => [size, size]),
    );
    for (const [index, size] of sizes.entries()) {
      const argb = Buffer.from(item.IconPixmap[index].argb, 'base64');
      assert.ok(argb.equals(iconAsArgb(size)), `the pixels of icons/${size}x${size}.png, as ARGB`);
    }
  });

  await t.test('the menu holds the four entries, a separator and Quit, all enabled', async () => {
    const layout = await host.layout(service);
    assert.deepEqual(menuEntries(layout), [
      'Open Quorix',
      'Ask Quorix',
      'View Morning Briefing',
      'Sync Now',
      '---',
      'Quit Quorix',
    ]);
    for (const { properties: p } of layout.children) {
      assert.notEqual(p.enabled, false);
      assert.notEqual(p.visible, false);
      assert.equal(p.shortcut, undefined);
      assert.equal(p['children-display'], undefined, 'no submenus');
    }
  });

  await t.test('a left click on the icon brings the window forward', async () => {
    await focusAnotherWindow();
    await host.activate(service);
    await ourWindowHasFocus();
  });

  await t.test('"Open Quorix" brings the window forward', async () => {
    await focusAnotherWindow();
    await host.click(service, 'Open Quorix');
    await ourWindowHasFocus();
  });

  await t.test('"Sync Now" leaves the focus where it is', async () => {
    await focusAnotherWindow();
    await host.click(service, 'Sync Now');
    // The menu handles a choice on its next turn of the event loop; two
    // round trips later it has.
    await host.properties(service);
    await host.layout(service);
    assert.equal(await focusedWindowName(), 'other window');
    assert.equal(program.child.exitCode, null);
  });

  await t.test('"Quit Quorix" ends the program with status 0 and the item leaves the bus', async () => {
    const since = host.events.length;
    await host.click(service, 'Quit Quorix');
    const { code, signal } = await withTimeout(program.exited, 15000, 'the program to end');
    assert.deepEqual({ code, signal }, { code: 0, signal: null }, program.stderr());
    await host.event('unregistered', { service, since });
    assert.equal(await host.hasOwner(service), false);
    assert.deepEqual(await windowsNamed(TITLE), []);
  });
});

test('without a tray host the program runs, and its icon appears when a host starts', async (t) => {
  const program = startProgramFor(t);
  await waitFor(() => windowsNamed(TITLE).then((ids) => ids.length === 1), { what: 'the window' });
  assert.equal(program.child.exitCode, null, program.stderr());

  // A host that starts late, and one that replaces it, both get the item.
  for (const round of ['first host', 'restarted host']) {
    const host = await startTrayHostFor(t);
    const { service } = await host.event('registered');
    assert.equal((await host.properties(service)).Id, 'quorix-tray', round);
    assert.equal(menuEntries(await host.layout(service)).length, 6, round);
    if (round === 'restarted host') {
      await host.click(service, 'Quit Quorix');
      const { code } = await withTimeout(program.exited, 15000, 'the program to end');
      assert.equal(code, 0, program.stderr());
    }
    await host.stop();
  }
});

test('"Ask Quorix", "View Morning Briefing" and "Sync Now" reach each page listener once, with null', async (t) => {
  const host = await startTrayHostFor(t);
  const session = await startSession();
  t.after(() => session.close());
  const { service } = await host.event('registered');

  const listening = await session.executeAsync(`
    const done = arguments[arguments.length - 1];
    const ipc = window.__QUORIX_IPC__;
    window.__trayEvents = [];
    Promise.all(['tray://ask', 'tray://briefing', 'tray://sync'].map((event) => {
      const handler = ipc.registerListener((message) => window.__trayEvents.push(message));
      return ipc.invoke('plugin:event|listen', { event, handler });
    })).then(() => done('listening'), (error) => done('failed: ' + error));`);
  assert.equal(listening, 'listening');
  const received = () => session.execute('return window.__trayEvents.map(({ event, payload }) => ({ event, payload }))');

  const expected = [];
  for (const [label, event, bringsForward] of [
    ['Sync Now', 'tray://sync', false],
    ['Ask Quorix', 'tray://ask', true],
    ['Sync Now', 'tray://sync', false],
    ['View Morning Briefing', 'tray://briefing', true],
  ]) {
    await focusAnotherWindow();
    await host.click(service, label);
    expected.push({ event, payload: null });
    await waitFor(async () => (await received()).length >= expected.length, { what: `${event} to reach the page` });
    assert.deepEqual(await received(), expected);
    if (bringsForward) await ourWindowHasFocus();
    else assert.equal(await focusedWindowName(), 'other window', `${label} leaves the focus alone`);
  }
  // "Open Quorix" emits nothing; a later event shows that nothing else came.
  await host.click(service, 'Open Quorix');
  await host.click(service, 'Sync Now');
  expected.push({ event: 'tray://sync', payload: null });
  await waitFor(async () => (await received()).length >= expected.length, { what: 'the last event' });
  assert.deepEqual(await received(), expected);
});

test('with no session bus at all the program starts all the same, without an icon', async (t) => {
  const env = { ...process.env, DBUS_SESSION_BUS_ADDRESS: 'unix:path=/nonexistent/bus' };
  const program = startProgramFor(t, { env });
  await waitFor(() => windowsNamed(TITLE).then((ids) => ids.length === 1), { what: 'the window' });
  assert.equal(program.child.exitCode, null, program.stderr());
});
