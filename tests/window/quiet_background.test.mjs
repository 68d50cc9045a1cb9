// A tray app stays open all day behind other windows: while its window is
// not focused, or the desktop has animations switched off, the page holds
// still (the status dot's pulse stops, CSS animations end), and the pulse
// comes back when the window is focused again. What shows work under way (the
// spinner of an Ask) keeps turning behind another window, since the window
// is still seen, and stops only once it is hidden; with animations switched
// off it shows a still ellipsis instead.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { startSession, waitFor, windowsNamed, writeReturningUserConfig, x } from './lib/harness.mjs';
import { startFakeMemoryService } from '../fixtures/fake-memory-service/server.mjs';

const gtkSettings = join(process.env.XDG_CONFIG_HOME, 'gtk-3.0', 'settings.ini');

let fake;
before(async () => {
  fake = await startFakeMemoryService({ port: 0 });
  writeReturningUserConfig(fake.url);
});
after(async () => {
  rmSync(gtkSettings, { force: true });
  await fake?.close();
});

// The titlebar's status dot, as the pulse leaves it, and whether the page
// holds still.
const look = (session) =>
  session.execute(`
    const dot = document.querySelector('[role=status] span[aria-hidden=true]');
    return { dot: dot ? dot.style.transform : null, still: document.documentElement.hasAttribute('data-still'),
             focused: document.hasFocus(), reduced: matchMedia('(prefers-reduced-motion: reduce)').matches };`);

const online = (session) =>
  waitFor(async () => (await session.execute('return document.body.innerText')).includes('Online'), { what: 'the service online' });

// The program's window, online and with the keyboard focus.
async function onlineAndFocused(session) {
  await online(session);
  const [programWindow] = await windowsNamed('Quorix Desktop');
  await x('xdotool', 'windowfocus', '--sync', programWindow);
  await waitFor(async () => (await look(session)).focused, { what: 'the window focused' });
  return programWindow;
}

// The dot's looks over a second: one look means it held still.
async function dotLooksOverASecond(session) {
  const seen = new Set();
  for (let i = 0; i < 10; i += 1) {
    seen.add((await look(session)).dot);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  return seen;
}

// An Ask that the service never answers, so its spinner stays.
async function askUnderWay(session) {
  fake.control.set('ask', { delayMs: 'never' });
  const askEntry = await waitFor(() => session.find('nav[aria-label="Views"] button[title^="Ask ("]').catch(() => null), {
    what: 'the sidebar',
  });
  await session.click(askEntry);
  const input = await waitFor(() => session.find('[aria-label="Ask Quorix"]').catch(() => null), { what: 'the Ask input' });
  await session.type(input, 'What needs my attention?\uE007');
  await waitFor(async () => (await spinner(session)).shown, { what: 'the spinner of the Ask under way' });
}

// The spinner of the Ask under way: its ring's turn, its running animations,
// and which of its two forms shows.
const spinner = (session) =>
  session.execute(`
    const ring = document.querySelector('[role=status] [data-spinner=turning]');
    const still = document.querySelector('[role=status] [data-spinner=still]');
    if (!ring) return { shown: false };
    return { shown: true, transform: getComputedStyle(ring).transform,
             running: ring.getAnimations().filter((a) => a.playState === 'running').length,
             ringShown: ring.getClientRects().length > 0, stillShown: still.getClientRects().length > 0,
             stillText: still.textContent, mark: document.documentElement.getAttribute('data-still') };`);

async function spinnerTurnsOverASecond(session) {
  const seen = new Set();
  for (let i = 0; i < 10; i += 1) {
    seen.add((await spinner(session)).transform);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  return seen;
}

// Another program's window that takes the keyboard focus until it is closed.
async function focusAnotherWindow() {
  const other = spawn('/usr/bin/python3', [join(import.meta.dirname, 'lib', 'other_window.py')], { stdio: ['pipe', 'pipe', 'inherit'] });
  await new Promise((resolve, reject) => {
    other.stdout.on('data', (chunk) => String(chunk).includes('focused') && resolve());
    other.on('exit', (code) => reject(new Error(`the other window ended with ${code}`)));
  });
  return { close: () => new Promise((resolve) => { other.on('exit', resolve); other.stdin.end(); }) };
}

test('behind another window the pulse holds still, and it comes back on focus', async () => {
  const session = await startSession();
  try {
    const programWindow = await onlineAndFocused(session);
    assert.equal((await look(session)).still, false);
    assert.ok((await dotLooksOverASecond(session)).size > 1, 'a focused window pulses');

    const other = await focusAnotherWindow();
    await waitFor(async () => (await look(session)).still, { what: 'the page to hold still once unfocused' });
    assert.deepEqual([...(await dotLooksOverASecond(session))], ['scale(1)']);

    await other.close();
    await x('xdotool', 'windowfocus', '--sync', programWindow);
    await waitFor(async () => !(await look(session)).still, { what: 'the page to move again on focus' });
    assert.ok((await dotLooksOverASecond(session)).size > 1, 'the pulse resumes');
  } finally {
    await session.close();
  }
});

test('behind another window the spinner of an Ask under way keeps turning; hidden, it stops', async () => {
  const session = await startSession();
  try {
    const programWindow = await onlineAndFocused(session);
    await askUnderWay(session);
    assert.ok((await spinnerTurnsOverASecond(session)).size > 1, 'a focused window turns it');

    const other = await focusAnotherWindow();
    try {
      await waitFor(async () => (await look(session)).still, { what: 'the page to hold still once unfocused' });
      assert.equal((await spinner(session)).running, 1, 'its animation still runs');
      assert.ok((await spinnerTurnsOverASecond(session)).size > 1, 'it keeps turning behind another window');
      assert.deepEqual([...(await dotLooksOverASecond(session))], ['scale(1)'], 'while the pulse holds still');
    } finally {
      await other.close();
    }

    await x('xdotool', 'windowunmap', '--sync', programWindow);
    await waitFor(async () => (await spinner(session)).mark === 'hidden', { what: 'the page to see its window hidden' });
    await waitFor(async () => (await spinner(session)).running === 0, { what: 'the spinner to stop once hidden' });
  } finally {
    await session.close();
    fake.control.clear('ask');
  }
});

test('with the desktop’s animations switched off, a focused window holds still too', async () => {
  mkdirSync(join(process.env.XDG_CONFIG_HOME, 'gtk-3.0'), { recursive: true });
  writeFileSync(gtkSettings, '[Settings]\ngtk-enable-animations=false\n');
  const session = await startSession();
  try {
    await onlineAndFocused(session);
    assert.equal((await look(session)).reduced, true, 'the web view passes the desktop’s wish on as reduced motion');
    assert.deepEqual([...(await dotLooksOverASecond(session))], ['scale(1)']);

    // Work under way shows without moving: a still ellipsis in the ring's place.
    await askUnderWay(session);
    const { ringShown, stillShown, stillText, running } = await spinner(session);
    assert.deepEqual({ ringShown, stillShown, stillText, running }, { ringShown: false, stillShown: true, stillText: '…', running: 0 });
  } finally {
    await session.close();
    fake.control.clear('ask');
    rmSync(gtkSettings, { force: true });
  }
});
