// Journey: the memory service goes away while the user works, and comes back.
// The titlebar pill, Home's offline text, Ask's cards, the briefing's sample
// marker; the tray's Ask, Briefing and Sync while it is down and once it is
// back. No error screen, no frozen window, no unhandled promise rejection.
// Every view is photographed at 1100 × 720 and 900 × 600 into
// build/journeys/service_outage/.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startSession, waitFor, writeReturningUserConfig } from './lib/harness.mjs';
import { startTrayHost } from './lib/tray_host.mjs';
import {
  ask,
  assertResponsive,
  openFromSidebar,
  pageText,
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

// Only where the session has a network of its own can the AI provider's
// address fail without a request leaving this machine.
const networkIsolated = process.env.QUORIX_SESSION_ISOLATED === '1' && process.env.QUORIX_SESSION_NETWORK !== 'host';
// The health probe runs every 30 s; a change shows within one round.
const ProbeRound = 40000;

let fake;
let port;
let tray;
let session;
let trayItem;
const shots = screenshots('service_outage');

before(async () => {
  fake = await startFakeMemoryService({ port: 0, dataSet: 'demo' });
  port = fake.port;
  writeReturningUserConfig(fake.url, { workspace_name: 'Brightwater Builders' });
  tray = await startTrayHost();
  session = await startSession();
  await watchPage(session);
  ({ service: trayItem } = await tray.event('registered'));
});
after(async () => {
  await session?.close();
  await tray?.stop();
  await fake?.close();
});

const pill = () => text(session, 'header[data-quorix-drag-region]');
const homeMeta = () => text(session, 'section[aria-label=Home] [data-meta]');
const briefingMeta = () => text(session, 'section[aria-label=Briefing] [data-meta]');

async function assertCalm(what) {
  await assertResponsive(session, what);
  const troubles = await pageTroubles(session);
  assert.equal(troubles.watched, true, `the page was not reloaded (${what})`);
  assert.deepEqual(troubles.rejections, [], `no unhandled promise rejection (${what})`);
  assert.deepEqual(troubles.errors, [], `no page error (${what})`);
  assert.doesNotMatch(await pageText(session), /\berror\b|exception|undefined|NaN/i, `no error text on screen (${what})`);
}

test('the service goes down and comes back while the user works', async (t) => {
  await t.test('online: Home shows the memory and the pill its latency', async () => {
    await waitForScreen(session, 'home', { sidebar: true });
    await waitForText(session, /Online · \d+ms/, { selector: 'header[data-quorix-drag-region]' });
    await waitForText(session, /^431 documents remembered$/, { selector: 'section[aria-label=Home] [data-meta]' });
    await shots.shoot(session, 'home-online');
  });

  await t.test('down: the pill turns Offline within a probe round, and the open Home keeps its last figures', async () => {
    await fake.close();
    await waitFor(async () => /Offline/.test(await pill()), { timeout: ProbeRound, what: 'the pill to show Offline' });
    assert.doesNotMatch(await pill(), /Online/);
    // The host's own words for a port where nothing listens any more.
    await waitFor(async () => (await homeMeta()) === 'Memory service offline — connection refused. Showing last known state.', { what: "Home's offline text" });
    assert.equal(await session.execute('return document.querySelector("header[data-quorix-drag-region] [role=status]").title'), 'Offline — connection refused');
    assert.match(await text(session, 'section[aria-label=Home] [data-live-pill]'), /Offline/);
    // The figures of the last reply stay.
    assert.match(await text(session, 'section[aria-label=Home]'), /DOCUMENTS\s*431/i);
    await shots.shoot(session, 'home-offline');
    await assertCalm('Home while down');
  });

  await t.test('down: a question gets the card that asks for an AI key, not an error', async () => {
    await openFromSidebar(session, 'Ask');
    await ask(session, 'What needs my attention on our projects?');
    await waitForText(session, /One step left — connect your AI/, { selector: '[data-card]', timeout: 25000 });
    assert.equal(await session.execute('return !!document.querySelector("[aria-label=Answer]")'), false);
    await shots.shoot(session, 'ask-nokey');
    await assertCalm('the first question while down');
  });

  await t.test("down: the tray's Briefing shows the sample, marked as such; Sync shows nothing; Ask opens Ask, which asks for a key again", async () => {
    await tray.click(trayItem, 'View Morning Briefing');
    await waitForScreen(session, 'briefing', { sidebar: true });
    await waitFor(async () => /sample data$/.test(await briefingMeta()), { what: 'the sample marker' });
    assert.match(await briefingMeta(), /247 sources · Confidence 91% · Freshness 97% · sample data$/);
    await shots.shoot(session, 'briefing-sample');
    await tray.click(trayItem, 'Sync Now');
    await tray.layout(trayItem);
    assert.deepEqual(await screen(session), { view: 'briefing', sidebar: true });
    await tray.click(trayItem, 'Ask Quorix');
    await waitForScreen(session, 'ask', { sidebar: true });
    await ask(session, 'What needs my attention on our projects?');
    await waitForText(session, /One step left — connect your AI/, { selector: '[data-card]', timeout: 25000 });
    await assertCalm('tray events while down');
  });

  await t.test('down, with an AI key whose provider cannot be reached: the offline card names the service', { skip: !networkIsolated && 'the session shares the network, and the provider is on the internet' }, async () => {
    await openFromSidebar(session, 'Settings');
    await typeInto(session, '#settings-anthropic-key', 'sk-ant-qx-outage-journey');
    await press(session, 'Save changes');
    await waitForText(session, /✓ Saved/);
    await openFromSidebar(session, 'Ask');
    await ask(session, 'What needs my attention on our projects?');
    const card = await waitForText(session, /Quorix can't reach your memory service/, { selector: '[data-card]', timeout: 40000 });
    assert.match(card, new RegExp(`http://127\\.0\\.0\\.1:${port}`));
    await shots.shoot(session, 'ask-offline');
    await assertCalm('the offline card');
  });

  await t.test('back: "Try again" brings the cited answer', async () => {
    fake = await startFakeMemoryService({ port, dataSet: 'demo' });
    await press(session, 'Try again', { scope: '[data-card]' });
    const answer = await waitForText(session, /Project Phoenix is 11 days behind/, { selector: '[aria-label=Answer]', timeout: 25000 });
    assert.match(answer, /Drawn from/i);
    await shots.shoot(session, 'ask-answer');
  });

  await t.test('back: the pill turns Online within a probe round, and Home is live again', async () => {
    await waitFor(async () => /Online · \d+ms/.test(await pill()), { timeout: ProbeRound, what: 'the pill to show Online' });
    await openFromSidebar(session, 'Home');
    await waitFor(async () => (await homeMeta()) === '431 documents remembered', { what: "Home's figures" });
    assert.match(await text(session, 'section[aria-label=Home] [data-live-pill]'), /Live/);
    await shots.shoot(session, 'home-back');
  });

  await t.test("back: the tray's Briefing shows the service's briefing, Sync reaches the service, Ask opens Ask", async () => {
    await tray.click(trayItem, 'View Morning Briefing');
    await waitForScreen(session, 'briefing', { sidebar: true });
    await waitFor(async () => /38 sources/.test(await briefingMeta()), { what: "the service's briefing" });
    assert.doesNotMatch(await briefingMeta(), /sample data/);
    await shots.shoot(session, 'briefing');
    await tray.click(trayItem, 'Sync Now');
    const [sync] = await fake.control.waitForRequests('sync', 1);
    assert.equal(sync.slug, 'google-drive');
    await tray.click(trayItem, 'Ask Quorix');
    await waitForScreen(session, 'ask', { sidebar: true });
    await assertCalm('back online');
  });

  await t.test('nothing sticks out of the views', () => {
    assert.deepEqual(shots.faults, []);
  });
});
