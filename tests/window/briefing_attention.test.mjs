// A briefing notice nobody saw is not lost: when no notification service
// takes it (none can start, it refuses, it never answers) the briefing is not
// kept as told, and the tray icon asks for attention (StatusNotifierItem
// NeedsAttention, with its attention icon and a word in its tooltip); so it
// does when the notice expires unread. While it asks, its click opens
// Briefing; opening Briefing, by any way, ends the asking.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import { mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { readConfig, startSession, waitFor, writeReturningUserConfig } from './lib/harness.mjs';
import { startNotificationService } from './lib/notification_service.mjs';
import { startTrayHost } from './lib/tray_host.mjs';
import { startFakeMemoryService } from '../fixtures/fake-memory-service/server.mjs';

const run = promisify(execFile);
let fake;
before(async () => {
  fake = await startFakeMemoryService({ demo: true });
});
after(() => fake?.close());

const told = () => JSON.parse(readConfig()).quorix_preferences?.seen_briefing ?? '';
const shownView = (session) =>
  session.execute('return document.querySelector("main section")?.getAttribute("aria-label") ?? ""');

// The item's Status as a tray host reads it, over the bus.
async function trayStatus(service) {
  const { stdout } = await run('gdbus', [
    'call', '--session', '--dest', service, '--object-path', '/StatusNotifierItem',
    '--method', 'org.freedesktop.DBus.Properties.Get', 'org.kde.StatusNotifierItem', 'Status',
  ]);
  return /'(\w+)'/.exec(stdout)?.[1];
}

// Every NewStatus the session's items send, as a tray host hears them.
function watchNewStatus(t) {
  const monitor = spawn('dbus-monitor', ['--session', "type='signal',interface='org.kde.StatusNotifierItem',member='NewStatus'"], {
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  t.after(() => monitor.kill());
  let heard = '';
  monitor.stdout.on('data', (chunk) => (heard += chunk));
  return () => [...heard.matchAll(/member=NewStatus[^\n]*\n\s*string "(\w+)"/g)].map((m) => m[1]);
}

// The session's notification service is a program that ends at once, so the
// bus can start none; the bus reads its services again to see it first.
async function noServiceCanStart(t) {
  const folder = join(process.env.XDG_DATA_HOME, 'dbus-1', 'services');
  const file = join(folder, 'org.freedesktop.Notifications.service');
  const reload = () =>
    run('gdbus', ['call', '--session', '--dest', 'org.freedesktop.DBus', '--object-path', '/org/freedesktop/DBus',
      '--method', 'org.freedesktop.DBus.ReloadConfig']);
  mkdirSync(folder, { recursive: true });
  writeFileSync(file, '[D-BUS Service]\nName=org.freedesktop.Notifications\nExec=/bin/false\n');
  await reload();
  t.after(async () => {
    rmSync(file, { force: true });
    await reload();
  });
}

// The program with a tray host, on a briefing it has not told of.
async function startWithTray(t) {
  writeReturningUserConfig(fake.url);
  const host = await startTrayHost();
  t.after(() => host.stop());
  const newStatus = watchNewStatus(t);
  fake.control.clearRequests();
  const session = await startSession();
  t.after(() => session.close());
  const { service } = await host.event('registered');
  await fake.control.waitForRequests('latestBriefing');
  return { host, session, service, newStatus };
}

const asking = (service, timeout = 15000) =>
  waitFor(async () => (await trayStatus(service)) === 'NeedsAttention', { timeout, what: 'the tray icon to ask for attention' });

const sizes = (pixmaps) => pixmaps.map(({ width, height }) => [width, height]);

for (const { name, serve, open } of [
  { name: 'no notification service can start', serve: noServiceCanStart, open: 'a click on the icon' },
  { name: 'the service refuses it', serve: 'refuse', open: '"View Morning Briefing"' },
  { name: 'the service never answers', serve: 'silent', open: 'a click on the icon' },
]) {
  test(`when ${name}, the briefing is not told of and the tray asks until ${open} opens Briefing`, async (t) => {
    if (typeof serve === 'function') await serve(t);
    else {
      const notices = await startNotificationService({ mode: serve });
      t.after(() => notices.stop());
    }
    const { host, session, service, newStatus } = await startWithTray(t);
    // The notice waits at most its time-out for a service that does not answer.
    await asking(service, 20000);
    assert.equal(told(), '', 'not kept as told');
    assert.deepEqual(newStatus(), ['NeedsAttention']);
    const item = await host.properties(service);
    assert.equal(item.ToolTip.title, "Quorix — your company's memory");
    assert.equal(item.ToolTip.description, 'Your morning briefing is waiting');
    assert.deepEqual(sizes(item.AttentionIconPixmap), sizes(item.IconPixmap), 'the attention icon at every size');
    assert.notEqual(item.AttentionIconPixmap.at(-1).argb, item.IconPixmap.at(-1).argb, 'and not the same image');

    if (open === 'a click on the icon') await host.activate(service);
    else await host.click(service, 'View Morning Briefing');
    await waitFor(async () => (await shownView(session)) === 'Briefing', { what: 'Briefing' });
    await waitFor(async () => (await trayStatus(service)) === 'Active', { what: 'the tray icon to stop asking' });
    assert.deepEqual(newStatus(), ['NeedsAttention', 'Active']);
    // Seen now: the next check does not tell of it again.
    await waitFor(() => /^briefing-[0-9a-f]{16}$/.test(told()), { what: 'the briefing kept as seen' });
  });
}

test('a notice that expires unread makes the tray ask, and Briefing ends it', async (t) => {
  const notices = await startNotificationService();
  t.after(() => notices.stop());
  const { host, session, service } = await startWithTray(t);
  const [notice] = await waitFor(() => notices.notified().length && notices.notified(), { what: 'the notification' });
  await waitFor(() => told() !== '', { what: 'the briefing kept as told' });
  assert.equal(await trayStatus(service), 'Active', 'a notice on screen asks nothing of the tray');

  notices.expire(notice.id);
  await asking(service);
  await host.activate(service);
  await waitFor(async () => (await shownView(session)) === 'Briefing', { what: 'Briefing' });
  await waitFor(async () => (await trayStatus(service)) === 'Active', { what: 'the tray icon to stop asking' });
});
