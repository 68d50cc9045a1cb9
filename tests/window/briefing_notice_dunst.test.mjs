// The briefing notice against a real notification service of a Debian
// desktop, dunst, on the session's X display: it takes the notice, so the
// briefing is kept as told, and its click opens Briefing; when its own
// time-out lets the notice go unread, the tray icon asks for attention.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { readConfig, startSession, waitFor, withTimeout, writeReturningUserConfig } from './lib/harness.mjs';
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
const dunstctl = async (...args) => (await run('dunstctl', args)).stdout.trim();

// dunst with its normal notices lasting `timeout` seconds (0: until closed).
// Idle detection is off: on a display nobody types on, dunst would hold
// every notice until the user came back.
async function startDunst(t, timeout) {
  const config = join(process.env.HOME, `dunstrc-${timeout}`);
  writeFileSync(config, `[global]\n    idle_threshold = 0\n[urgency_normal]\n    timeout = ${timeout}\n`);
  const dunst = spawn('dunst', ['-config', config], { stdio: ['ignore', 'ignore', 'pipe'] });
  let stderr = '';
  dunst.stderr.on('data', (chunk) => (stderr += chunk));
  const exited = new Promise((resolve) => dunst.on('exit', resolve));
  t.after(async () => {
    dunst.kill();
    await withTimeout(exited, 5000, 'dunst to end').catch(() => dunst.kill('SIGKILL'));
  });
  await waitFor(async () => {
    if (dunst.exitCode !== null) throw new Error(`dunst ended: ${stderr}`);
    return (await dunstctl('is-paused')) === 'false';
  }, { what: 'dunst on the bus' });
}

async function startOnANewBriefing(t) {
  writeReturningUserConfig(fake.url);
  fake.control.clearRequests();
  const session = await startSession();
  t.after(() => session.close());
  await fake.control.waitForRequests('latestBriefing');
  return session;
}

test('dunst takes the notice, the briefing is kept as told, and its click opens Briefing', async (t) => {
  await startDunst(t, 0);
  const session = await startOnANewBriefing(t);
  await waitFor(() => /^briefing-[0-9a-f]{16}$/.test(told()), { what: 'the briefing kept as told' });
  assert.equal(await dunstctl('count', 'displayed'), '1');
  await dunstctl('action', '0');
  await waitFor(async () => (await shownView(session)) === 'Briefing', { what: 'Briefing after the click' });
});

test('a notice dunst lets expire unread makes the tray icon ask for attention', async (t) => {
  await startDunst(t, 1);
  const host = await startTrayHost();
  t.after(() => host.stop());
  await startOnANewBriefing(t);
  const { service } = await host.event('registered');
  await waitFor(() => told() !== '', { what: 'the briefing kept as told' });
  await waitFor(async () => (await host.properties(service)).Status === 'NeedsAttention', {
    what: 'the tray icon to ask for attention',
  });
  assert.equal(await dunstctl('count', 'displayed'), '0');
});
