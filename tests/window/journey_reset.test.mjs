// Journey: a returning user resets Quorix Desktop from Settings, back to the
// mode chooser, and goes through onboarding again. The reset forgets the
// service address and the AI key, so onboarding runs against the default
// address, where no service answers; the user then gives the address again
// in Settings and everything is back. The tray's Sync, Ask and Briefing on
// the way: Ask during the build leaves onboarding unfinished, and the next
// start resumes it. Every view is photographed at 1100 × 720 and 900 × 600
// into build/journeys/reset/.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { readConfig, startSession, waitFor, writeReturningUserConfig } from './lib/harness.mjs';
import { startTrayHost } from './lib/tray_host.mjs';
import {
  ask,
  assertResponsive,
  openFromSidebar,
  pageTroubles,
  press,
  screen,
  screenshots,
  text,
  typeInto,
  waitForScreen,
  waitForText,
  watchPage,
} from './lib/journey.mjs';
import { startFakeMemoryService } from '../fixtures/fake-memory-service/server.mjs';

const run = promisify(execFile);
const AnthropicKey = 'sk-ant-qx-reset-journey-5a7c';

let fake;
let tray;
let session;
let trayItem;
const shots = screenshots('reset');

before(async () => {
  fake = await startFakeMemoryService({ port: 0, dataSet: 'demo' });
  writeReturningUserConfig(fake.url, { workspace_name: 'Brightwater Builders' });
  tray = await startTrayHost();
});
after(async () => {
  await session?.close();
  await tray?.stop();
  await fake?.close();
});

async function restartProgram() {
  if (session) {
    await assertNoPageTroubles('before the restart');
    await session.close();
  }
  const since = tray.events.length;
  session = await startSession();
  await watchPage(session);
  ({ service: trayItem } = await tray.event('registered', { since }));
}

async function assertNoPageTroubles(what) {
  await assertResponsive(session, what);
  const troubles = await pageTroubles(session);
  assert.equal(troubles.watched, true, `the page was not reloaded (${what})`);
  assert.deepEqual(troubles.rejections, [], `no unhandled promise rejection (${what})`);
  assert.deepEqual(troubles.errors, [], `no page error (${what})`);
}

const stored = () => JSON.parse(readConfig()).quorix_config;
const storedKey = () =>
  run('secret-tool', ['lookup', 'application', 'com.quorixos.desktop', 'credential', 'anthropic_key'], { env: process.env }).then(
    ({ stdout }) => stdout,
    () => null,
  );

test('reset from Settings, onboarding again, and back to work', async (t) => {
  await restartProgram();

  await t.test('a returning user with an AI key saved in Settings', async () => {
    await waitForScreen(session, 'home', { sidebar: true });
    await openFromSidebar(session, 'Settings');
    await typeInto(session, '#settings-anthropic-key', AnthropicKey);
    await press(session, 'Save changes');
    await waitForText(session, /✓ Saved/);
    await waitFor(async () => (await storedKey()) === AnthropicKey, { what: 'the key in the keyring' });
    await shots.shoot(session, 'settings');
  });

  await t.test('"Reset Quorix Desktop" leads to the mode chooser and forgets the record and the key', async () => {
    await press(session, 'Reset Quorix Desktop');
    await waitForScreen(session, 'mode', { sidebar: false });
    assert.match(await text(session, '#root'), /Set up Quorix Cloud/);
    await waitFor(async () => stored().onboarding_done === false && (await storedKey()) === null, {
      what: 'the stored record reset and the key removed',
    });
    assert.notEqual(stored().api_url, fake.url);
    await shots.shoot(session, 'mode');
  });

  await t.test("the tray's Sync in the mode chooser changes nothing there", async () => {
    fake.control.clearRequests();
    await tray.click(trayItem, 'Sync Now');
    await tray.layout(trayItem);
    assert.deepEqual(await screen(session), { view: 'mode', sidebar: false });
    // The address is the default one now: nothing reaches the service.
    assert.deepEqual(fake.control.requests('sync'), []);
    await assertResponsive(session, 'after the tray sync');
  });

  await t.test('choosing Fully Local stores the mode and opens the Sources view, where nothing answers', async () => {
    await press(session, 'Fully Local', { scope: '[role=group][aria-label="Deployment mode"]', anywhere: true });
    await press(session, 'Set up Fully Local');
    await waitForScreen(session, 'sources', { sidebar: false });
    await waitFor(() => stored().deployment_mode === 'local', { what: 'the mode to be stored' });
    // Nothing could be asked, so its state is unknown, said with why, and no Connect is offered.
    await waitForText(session, /Unknown[\s\S]*Couldn't ask the memory service — /, { selector: '[data-source="google_drive"]', what: 'Google Drive unknown' });
    assert.doesNotMatch(await text(session, '[data-source="google_drive"]'), /\bConnect\b/);
    assert.match(await text(session, '#root'), /Continue →/);
    await waitForText(session, /Offline/, { selector: 'header[data-quorix-drag-region]', what: 'the pill offline' });
    await shots.shoot(session, 'sources');
  });

  await t.test("the tray's Ask during the build leaves onboarding for Ask; Briefing shows the sample", async () => {
    await press(session, 'Continue');
    await waitForScreen(session, 'build', { sidebar: false });
    await shots.shoot(session, 'build');
    await tray.click(trayItem, 'Ask Quorix');
    await waitForScreen(session, 'ask', { sidebar: true });
    await tray.click(trayItem, 'View Morning Briefing');
    await waitForScreen(session, 'briefing', { sidebar: true });
    await waitForText(session, /sample data$/, { selector: 'section[aria-label=Briefing] [data-meta]' });
    await shots.shoot(session, 'briefing-sample');
    assert.equal(stored().onboarding_done, false);
  });

  await t.test('the next start resumes onboarding: build, a first question without a service or key, the briefing', async () => {
    await restartProgram();
    await waitForScreen(session, 'sources', { sidebar: false });
    // The view's first look at the sources grows the cards and moves the
    // footer down; a click aimed before that lands where the button was.
    await waitForText(session, /Unknown/, { selector: '[data-source="google_drive"]', what: 'Google Drive unknown' });
    await press(session, 'Skip for now');
    await waitForScreen(session, 'build', { sidebar: false });
    // Nothing answers at the default address: the build claims no memory.
    await waitForText(session, /Your memory service isn't answering\./, { timeout: 15000 });
    await waitForScreen(session, 'ask', { sidebar: false, timeout: 10000 });
    await ask(session, 'What needs my attention on our projects?');
    await waitForText(session, /One step left — connect your AI/, { selector: '[data-card]', timeout: 25000 });
    await shots.shoot(session, 'first-ask-nokey');
    await press(session, 'View Morning Briefing');
    await waitForScreen(session, 'briefing', { sidebar: true });
    await waitFor(() => stored().onboarding_done === true, { what: 'onboarding_done to be stored' });
  });

  await t.test('the service address given again in Settings brings the memory back', async () => {
    await openFromSidebar(session, 'Settings');
    await typeInto(session, '#settings-api-url', fake.url, { clear: true });
    await press(session, 'Test');
    await waitForText(session, /Connected — service 0\.9\.0-fake/, { selector: 'section[aria-label=Settings]' });
    await press(session, 'Save changes');
    await waitForText(session, /✓ Saved/);
    await waitFor(() => stored().api_url === fake.url, { what: 'the address to be stored' });
    await shots.shoot(session, 'settings-address');
    await waitForText(session, /Online · \d+ms/, { selector: 'header[data-quorix-drag-region]' });
    await openFromSidebar(session, 'Home');
    await waitForText(session, /431 documents remembered/, { selector: 'section[aria-label=Home] [data-meta]' });
    await shots.shoot(session, 'home');
  });

  await t.test("the tray's Ask gets a cited answer, Briefing the service's briefing, Sync reaches the service", async () => {
    await tray.click(trayItem, 'Ask Quorix');
    await waitForScreen(session, 'ask', { sidebar: true });
    await ask(session, 'What decisions are waiting on me?');
    await waitForText(session, /Three decisions are waiting on you/, { selector: '[aria-label=Answer]', timeout: 20000 });
    await shots.shoot(session, 'ask');
    await tray.click(trayItem, 'View Morning Briefing');
    await waitForScreen(session, 'briefing', { sidebar: true });
    await waitForText(session, /38 sources/, { selector: 'section[aria-label=Briefing] [data-meta]' });
    fake.control.clearRequests();
    await tray.click(trayItem, 'Sync Now');
    await fake.control.waitForRequests('sync', 1);
  });

  await t.test('the next start opens Home', async () => {
    await restartProgram();
    await waitForScreen(session, 'home', { sidebar: true });
    await waitForText(session, /431 documents remembered/, { selector: 'section[aria-label=Home] [data-meta]' });
    await assertNoPageTroubles('after the last start');
  });

  await t.test('nothing sticks out of the views', () => {
    assert.deepEqual(shots.faults, []);
  });
});
