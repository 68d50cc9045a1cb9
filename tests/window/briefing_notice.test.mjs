// The briefing when it is ready: while the program runs, a briefing the user
// has not been told of raises one desktop notification through the session's
// notification service (a stand-in here), with the program's icon, and
// counts as told once the service has taken it; the same briefing after a
// restart raises none, nor does any when the notice is switched off; clicking
// it brings the window forward on Briefing, also from hidden behind the tray
// and from minimised.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readConfig, startSession, waitFor, windowsNamed, writeReturningUserConfig, x } from './lib/harness.mjs';
import { startNotificationService } from './lib/notification_service.mjs';
import { startTrayHost } from './lib/tray_host.mjs';
import { isMinimised, startWindowManager } from './lib/window_manager.mjs';
import { startFakeMemoryService } from '../fixtures/fake-memory-service/server.mjs';

let fake;
let notices;
before(async () => {
  fake = await startFakeMemoryService({ demo: true });
  writeReturningUserConfig(fake.url);
  notices = await startNotificationService();
});
after(async () => {
  await notices?.stop();
  await fake?.close();
});

const notified = () => notices.notified();
const told = () => JSON.parse(readConfig()).quorix_preferences?.seen_briefing ?? '';
const click = (id) => notices.click(id);
const shownView = (session) =>
  session.execute('return document.querySelector("main section")?.getAttribute("aria-label") ?? ""');

// A start of the program that has asked for the latest briefing (unless the
// notice is off, when it asks nothing) and had the time to act on it.
async function startAndLetItCheck(t, { asks = true, args = [] } = {}) {
  fake.control.clearRequests();
  const session = await startSession({ args });
  t.after(() => session.close());
  if (asks) await fake.control.waitForRequests('latestBriefing');
  else await fake.control.waitForRequests('health');
  await new Promise((resolve) => setTimeout(resolve, asks ? 1500 : 3000));
  return session;
}

test('a new briefing is told of once, with the program’s icon, and a click opens Briefing', async (t) => {
  const session = await startAndLetItCheck(t);
  await waitFor(() => notified().length === 1, { what: 'the notification' });
  const [notice] = notified();
  assert.equal(notice.summary, 'Your morning briefing is ready');
  assert.equal(notice.body, '4 items need your attention.');
  assert.equal(notice.app, 'Quorix Desktop');
  assert.equal(notice.icon, 'com.quorixos.desktop', 'the installed theme’s icon');
  // The pixels too, so it shows from the build folder, where no theme has it.
  assert.deepEqual(notice.hints['image-data'], { width: 64, height: 64, rowstride: 256, alpha: true, channels: 4, bytes: 64 * 64 * 4 });
  assert.equal(notice.hints['desktop-entry'], 'com.quorixos.desktop');
  assert.equal(notice.hints.urgency, 1);
  assert.deepEqual(notice.actions.slice(0, 1), ['default']);
  await waitFor(() => /^briefing-[0-9a-f]{16}$/.test(told()), { what: 'the briefing kept as told' });

  click(notice.id);
  await waitFor(async () => (await shownView(session)) === 'Briefing', { what: 'Briefing after the click' });
});

test('the same briefing after a restart raises no notification', async (t) => {
  await startAndLetItCheck(t);
  assert.equal(notified().length, 1);
});

test('switched off, a new briefing raises none', async (t) => {
  const session = await startAndLetItCheck(t);
  await session.executeAsync(
    'window.__QUORIX_IPC__.invoke("save_preferences", {changes: {briefing_notifications: false, seen_briefing: ""}}).then(arguments[0])',
  );
  await session.close();
  await startAndLetItCheck(t, { asks: false });
  assert.equal(notified().length, 1);
});

// Each start finds a briefing it has not told of: the record is written
// again without the preferences beside it.
for (const { name, args, desktop } of [
  { name: 'hidden behind the tray (a start at login)', args: ['--minimized'], desktop: startTrayHost },
  { name: 'minimised', args: [], desktop: startWindowManager },
]) {
  test(`a click on the notice opens Briefing from a window ${name}`, async (t) => {
    writeReturningUserConfig(fake.url);
    const started = await desktop();
    t.after(() => started.stop());
    const before = notified().length;
    const session = await startAndLetItCheck(t, { args });
    const notice = await waitFor(() => notified()[before], { what: 'the notification' });
    let window;
    if (args.includes('--minimized')) {
      await started.event('registered');
      assert.deepEqual(await windowsNamed('Quorix Desktop'), [], 'the window waits hidden');
    } else {
      [window] = await windowsNamed('Quorix Desktop');
      await x('xdotool', 'windowminimize', '--sync', window);
      await waitFor(() => isMinimised(window), { what: 'the window minimised' });
    }

    click(notice.id);
    await waitFor(async () => (await windowsNamed('Quorix Desktop')).length === 1, { what: 'the window shown' });
    if (window) await waitFor(async () => !(await isMinimised(window)), { what: 'the window restored' });
    await waitFor(async () => (await shownView(session)) === 'Briefing', { what: 'Briefing after the click' });
  });
}
