// The briefing when it is ready: while the program runs, a briefing the user
// has not been told of raises one desktop notification through the session's
// notification service (a stand-in here); the same briefing after a restart
// raises none, nor does any when the notice is switched off; clicking it
// brings the window forward on Briefing.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';
import { join } from 'node:path';
import { readConfig, startProgram, startSession, waitFor, windowOf, writeReturningUserConfig } from './lib/harness.mjs';
import { startFakeMemoryService } from '../fixtures/fake-memory-service/server.mjs';

let fake;
let notices;
const events = [];
before(async () => {
  fake = await startFakeMemoryService({ demo: true });
  writeReturningUserConfig(fake.url);
  notices = spawn('/usr/bin/python3', [join(import.meta.dirname, 'lib', 'notification_service.py')], {
    stdio: ['pipe', 'pipe', 'inherit'],
  });
  createInterface({ input: notices.stdout }).on('line', (line) => events.push(JSON.parse(line)));
  await waitFor(() => events.some((e) => e.event === 'ready'), { what: 'the stand-in notification service' });
});
after(async () => {
  notices?.stdin.end();
  await fake?.close();
});

const notified = () => events.filter((e) => e.event === 'notify');

// A start of the program that has asked for the latest briefing (unless the
// notice is off, when it asks nothing) and had the time to act on it.
async function startAndLetItCheck(t, { asks = true } = {}) {
  fake.control.clearRequests();
  const session = await startSession();
  t.after(() => session.close());
  if (asks) await fake.control.waitForRequests('latestBriefing');
  else await fake.control.waitForRequests('health');
  await new Promise((resolve) => setTimeout(resolve, asks ? 1500 : 3000));
  return session;
}

test('a new briefing is told of once, and a click opens Briefing', async (t) => {
  const session = await startAndLetItCheck(t);
  await waitFor(() => notified().length === 1, { what: 'the notification' });
  const [notice] = notified();
  assert.equal(notice.summary, 'Your morning briefing is ready');
  assert.equal(notice.body, '4 items need your attention.');
  assert.match(JSON.parse(readConfig()).quorix_preferences.seen_briefing, /^briefing-[0-9a-f]{16}$/);

  notices.stdin.write(JSON.stringify({ cmd: 'click', id: notice.id }) + '\n');
  await waitFor(
    async () => /Briefing/.test(await session.execute('return document.querySelector("main section")?.getAttribute("aria-label") ?? ""')),
    { what: 'Briefing after the click' },
  );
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
