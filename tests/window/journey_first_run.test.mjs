// Journey: a first day with Quorix Desktop, in the real program against the
// fake memory service's first-run data (what `make demo` shows). Sources →
// Gmail's sign-in round trip through the system browser → the memory build →
// a first question with a cited answer → the briefing; the next start opens
// Home. The tray's Sync, Ask and Briefing on the way. Every view is
// photographed at 1100 × 720 and 900 × 600 into build/journeys/first_run/.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readConfig, startSession, waitFor, writeReturningUserConfig } from './lib/harness.mjs';
import { installRecordingHandler } from './lib/default_handler.mjs';
import { startTrayHost } from './lib/tray_host.mjs';
import {
  ask,
  assertResponsive,
  pageTroubles,
  press,
  screen,
  screenshots,
  titlebarText,
  text,
  waitForScreen,
  waitForText,
  watchPage,
} from './lib/journey.mjs';
import { startFakeMemoryService } from '../fixtures/fake-memory-service/server.mjs';

let fake;
let tray;
let session;
const shots = screenshots('first_run');

before(async () => {
  fake = await startFakeMemoryService({ port: 0, dataSet: 'first-run' });
  // The demo's profile: a mode chosen, onboarding not done, this service.
  writeReturningUserConfig(fake.url, { onboarding_done: false, first_launch: true, workspace_name: 'Brightwater Builders' });
  tray = await startTrayHost();
});
after(async () => {
  await session?.close();
  await tray?.stop();
  await fake?.close();
});

async function startProgram() {
  const since = tray.events.length;
  session = await startSession();
  await watchPage(session);
  const { service } = await tray.event('registered', { since });
  return service;
}

async function assertNoPageTroubles(what) {
  const troubles = await pageTroubles(session);
  assert.equal(troubles.watched, true, `the page was not reloaded (${what})`);
  assert.deepEqual(troubles.rejections, [], `no unhandled promise rejection (${what})`);
  assert.deepEqual(troubles.errors, [], `no page error (${what})`);
}

test('first run: Sources, Gmail sign-in, build, first question, briefing; the next start opens Home', async (t) => {
  const opener = installRecordingHandler();
  let trayItem = await startProgram();

  await t.test('the first screen is the Sources view in onboarding form, Drive connected and Gmail not', async () => {
    await waitForScreen(session, 'sources', { sidebar: false });
    await waitForText(session, /Connected/, { selector: '[data-source="google_drive"]', what: 'Google Drive connected' });
    assert.match(await text(session, '[data-source="gmail"]'), /Not connected/);
    await waitForText(session, /Online · \d+ms/, { selector: 'header[data-quorix-drag-region]', what: 'the pill online' });
    assert.match(await titlebarText(session), /Brightwater Builders/);
    assert.match(await text(session, '#root'), /Build memory from 1 source →/);
    await shots.shoot(session, 'sources');
  });

  await t.test("Gmail's Connect opens its sign-in in the browser; signing in there connects it", async () => {
    await press(session, 'Connect', { scope: '[data-source="gmail"]' });
    await waitForText(session, /Authorizing Gmail/, { selector: '[role=dialog]', what: 'the sign-in dialog' });
    await shots.shoot(session, 'sources-signin');
    const [address] = await waitFor(() => opener.opened().length > 0 && opener.opened(), { what: 'the browser to be asked' });
    assert.match(address, new RegExp(`^${fake.url}/__signin/gmail\\?tenant_id=`));
    // What the browser would do: load the sign-in page, which completes it.
    const signedIn = await fetch(address);
    assert.equal(signedIn.status, 200);
    await waitFor(async () => !(await session.execute('return !!document.querySelector("[role=dialog]")')), {
      timeout: 10000,
      what: 'the dialog to close once the poll sees Gmail connected',
    });
    await waitForText(session, /Connected/, { selector: '[data-source="gmail"]', what: 'Gmail connected' });
    await waitForText(session, /Build memory from 2 sources →/);
    await shots.shoot(session, 'sources-connected');
  });

  await t.test('the tray\'s Sync Now during onboarding syncs Google Drive and leaves the view alone', async () => {
    fake.control.clearRequests();
    await tray.click(trayItem, 'Sync Now');
    const [sync] = await fake.control.waitForRequests('sync', 1);
    assert.equal(sync.slug, 'google-drive');
    assert.deepEqual(await screen(session), { view: 'sources', sidebar: false });
    await assertResponsive(session, 'after the tray sync');
  });

  await t.test('the build walks through its steps and hands the service\'s document count to the first question', async () => {
    await press(session, 'Build memory from 2 sources');
    await waitForScreen(session, 'build', { sidebar: false });
    const chips = await text(session, 'ul[aria-label="Connected sources"]');
    assert.match(chips, /google drive/);
    assert.match(chips, /gmail/);
    // Drive may still be reading after the tray's sync; Gmail and the local folders are read.
    await waitForText(session, /[23] of 3 sources read/, { timeout: 10000, what: "the service's sources" });
    await shots.shoot(session, 'build');
    await waitForText(session, /Your company memory is ready\./, { timeout: 15000 });
    await waitForText(session, /431 documents/, { what: 'the service total (Gmail\'s threads included)' });
    await waitForScreen(session, 'ask', { sidebar: false, timeout: 10000 });
    assert.equal(await text(session, '[data-doc-count]'), '431');
    await shots.shoot(session, 'first-ask');
  });

  await t.test('the first question gets a cited answer from the service', async () => {
    await ask(session, 'What needs my attention on our projects?');
    const answer = await waitForText(session, /Project Phoenix is 11 days behind/, { selector: '[aria-label=Answer]', timeout: 20000 });
    assert.match(answer, /Drawn from/i);
    const sources = await session.execute('return [...document.querySelectorAll("ul[aria-label=\'Drawn from\'] li")].map((li) => li.innerText)');
    assert.ok(sources.length >= 1, 'the answer cites its sources');
    assert.match(sources.join('\n'), /Project Phoenix — Programme v14\.xlsx/);
    await shots.shoot(session, 'first-answer');
  });

  await t.test('"View Morning Briefing" ends onboarding on the service\'s briefing', async () => {
    await press(session, 'View Morning Briefing');
    await waitForScreen(session, 'briefing', { sidebar: true });
    const meta = await waitForText(session, /38 sources/, { selector: 'section[aria-label=Briefing] [data-meta]', what: "the service's briefing" });
    assert.doesNotMatch(meta, /sample data/);
    await waitFor(() => JSON.parse(readConfig()).quorix_config.onboarding_done === true, { what: 'onboarding_done to be stored' });
    await shots.shoot(session, 'briefing');
    await assertNoPageTroubles('first start');
  });

  await t.test('the next start opens Home with the memory\'s figures and sources', async () => {
    await session.close();
    session = null;
    trayItem = await startProgram();
    await waitForScreen(session, 'home', { sidebar: true });
    const meta = await waitForText(session, /431 documents remembered/, { selector: 'section[aria-label=Home] [data-meta]' });
    assert.match(meta, /431/);
    const sources = await text(session, 'section[aria-label=Sources]');
    assert.match(sources, /Google Drive\s*(Syncing|Live)/);
    assert.match(sources, /Gmail\s*Live/);
    await waitForText(session, /Read 156 threads from Gmail/, { selector: 'section[aria-label="Recent activity"]' });
    await shots.shoot(session, 'home');
  });

  await t.test("the tray's Ask, Briefing and Sync on Home", async () => {
    await tray.click(trayItem, 'Ask Quorix');
    await waitForScreen(session, 'ask', { sidebar: true });
    await ask(session, 'What are our biggest risks right now?');
    await waitForText(session, /lead installer on Phoenix/, { selector: '[aria-label=Answer]', timeout: 20000 });
    await shots.shoot(session, 'ask');
    await tray.click(trayItem, 'View Morning Briefing');
    await waitForScreen(session, 'briefing', { sidebar: true });
    await waitForText(session, /38 sources/, { selector: 'section[aria-label=Briefing] [data-meta]' });
    fake.control.clearRequests();
    await tray.click(trayItem, 'Sync Now');
    await fake.control.waitForRequests('sync', 1);
    assert.deepEqual(await screen(session), { view: 'briefing', sidebar: true });
    await assertResponsive(session, 'after the tray events');
  });

  await t.test('nothing went wrong in the page, and nothing sticks out of the views', async () => {
    await assertNoPageTroubles('second start');
    assert.deepEqual(shots.faults, []);
  });
});
