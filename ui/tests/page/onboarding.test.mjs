// The onboarding screens in Chromium: the mode chooser, the Sources view and
// the memory build, against the fake memory service on loopback, each also
// checked with axe at the two window sizes that matter.
import assert from 'node:assert/strict';
import { after, describe, it } from 'node:test';
import { AxeBuilder } from '@axe-core/playwright';
import { defaultRecord } from '../fakeHost.mjs';
import { openDocument, screenshot } from './lib/browser.mjs';
import { sharedPageSuite } from './lib/suite.mjs';

const TestTimeout = { timeout: 40_000 };
// A loopback port where nothing listens: the service is down.
const DownService = 'http://127.0.0.1:9';
const Sizes = [
  ['1100x720', { width: 1100, height: 720 }],
  ['900x600', { width: 900, height: 600 }],
];

const shared = sharedPageSuite();
// Colour-contrast findings on the palette's own text colours, reported at the end rather than failed.
const contrastFindings = new Map();

after(() => {
  if (contrastFindings.size > 0) {
    console.log('axe colour contrast (palette text colours):');
    for (const [screen, lines] of contrastFindings) console.log(`  ${screen}:\n    ${[...lines].join('\n    ')}`);
  }
});

async function open(config, answers = {}, host = {}) {
  const document = await openDocument(shared.browser, shared.documentServer.url, {
    answers: { load_config: { value: config }, get_app_version: { value: '1.0.0' }, ...answers },
    ...host,
  });
  shared.opened.push(document);
  return document;
}

const onboarding = (apiUrl = shared.service.url) => defaultRecord(apiUrl);
const card = (page, label) => page.getByRole('listitem').filter({ has: page.getByRole('heading', { name: label, exact: true }) });
const toast = (page) => page.locator('[data-toast]');

/**
 * Runs axe on the screen as it stands at both window sizes: no serious or
 * critical violation except colour contrast, which is kept for the report;
 * nothing spills sideways out of the window or its content area.
 */
async function checkScreen(page, name) {
  for (const [size, viewport] of Sizes) {
    await page.setViewportSize(viewport);
    await page.evaluate(() => document.fonts.ready);
    await page.waitForTimeout(700);
    await screenshot(page, `onboarding-${name}-${size}`);
    const overflow = await page.evaluate(() => {
      const main = document.querySelector('main');
      return { page: document.documentElement.scrollWidth - window.innerWidth, main: main.scrollWidth - main.clientWidth };
    });
    assert.deepEqual(overflow, { page: 0, main: 0 }, `${name} at ${size} overflows sideways`);
  }
  const { violations } = await new AxeBuilder({ page }).analyze();
  const serious = violations.filter((violation) => ['serious', 'critical'].includes(violation.impact));
  for (const violation of serious.filter((v) => v.id === 'color-contrast')) {
    const lines = contrastFindings.get(name) ?? new Set();
    for (const node of violation.nodes) lines.add(node.any[0]?.message.replace(/\s+/g, ' ') ?? node.target.join(' '));
    contrastFindings.set(name, lines);
  }
  const others = serious.filter((violation) => violation.id !== 'color-contrast');
  assert.deepEqual(
    others.map((violation) => `${violation.id}: ${violation.nodes.map((node) => node.target.join(' ')).join(', ')}`),
    [],
  );
  await page.setViewportSize(Sizes[0][1]);
}

describe('mode chooser', () => {
  it('three toggle cards, Cloud pressed first; the keyboard picks "Fully Local" and the set-up button reports it', TestTimeout, async () => {
    const { page, faults } = await open({});
    const cards = page.getByRole('group', { name: 'Deployment mode' }).getByRole('button');
    await cards.first().waitFor();
    const pressed = () => cards.evaluateAll((buttons) => buttons.map((b) => `${b.textContent.match(/^(Recommended|More control|Enterprise)(.*?)(Ready|Your)/)[2]} ${b.ariaPressed}`));
    assert.deepEqual(await pressed(), ['Quorix Cloud true', 'Private Workspace false', 'Fully Local false']);
    const setUp = page.getByRole('button', { name: /^Set up / });
    assert.equal(await setUp.textContent(), 'Set up Quorix Cloud ');
    await checkScreen(page, 'mode');

    // Tab order: the title bar's three caption buttons, the three cards, then the set-up button.
    for (let stop = 0; stop < 6; stop++) await page.keyboard.press('Tab');
    assert.match(await page.evaluate(() => document.activeElement.textContent), /^EnterpriseFully Local/);
    assert.equal(await page.evaluate(() => getComputedStyle(document.activeElement).outlineColor), 'rgb(0, 223, 162)');
    await page.keyboard.press('Space');
    await page.keyboard.press('Space');
    assert.deepEqual(await pressed(), ['Quorix Cloud false', 'Private Workspace false', 'Fully Local true']);
    assert.equal(await setUp.textContent(), 'Set up Fully Local ');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Enter');

    await page.getByRole('heading', { name: "Where does your company's knowledge live?" }).waitFor();
    assert.equal((await page.evaluate(() => window.__fakeHost.callsOf('save_config')))[0].config.deployment_mode, 'local');
    assert.deepEqual(await faults(), []);
  });
});

describe('Sources view', () => {
  it('service down: both Google cards say their state is unknown and why, with no Connect; no toast, and "Continue →"', TestTimeout, async () => {
    const { page, faults } = await open(onboarding(DownService));
    await card(page, 'Gmail').locator('[data-unasked]').waitFor();
    for (const label of ['Google Drive', 'Gmail']) {
      assert.match(await card(page, label).textContent(), /Unknown.*Couldn't ask the memory service — .+\./);
      assert.deepEqual(await card(page, label).getByRole('button').allTextContents(), ['Try again']);
    }
    assert.equal(await toast(page).textContent(), '');
    await page.getByRole('button', { name: 'Continue →' }).waitFor();
    assert.equal(await card(page, 'Slack').getByRole('button').count(), 0);
    await checkScreen(page, 'sources-down');
    assert.deepEqual(await faults(), []);
  });

  it('two connected sources give the plural and their last read; a source needing attention shows its error cut to 90 characters', TestTimeout, async () => {
    const minutesAgo = (m) => new Date(Date.now() - m * 60_000).toISOString();
    const error = `Token refresh failed: ${'x'.repeat(61)}<b>not markup</b>${'y'.repeat(20)}`;
    assert.equal(error.length, 120);
    shared.service.control.setConnector('google-drive', { connected: true, last_sync_at: minutesAgo(12) });
    shared.service.control.setConnector('gmail', { connected: true, last_sync_at: minutesAgo(61), consecutive_errors: 2, last_error: error });
    const { page, faults } = await open(onboarding());

    await page.getByRole('button', { name: 'Build memory from 2 sources →' }).waitFor();
    assert.match(await card(page, 'Google Drive').textContent(), /Connected.*Last read 12m ago/);
    const gmail = card(page, 'Gmail');
    assert.match(await gmail.textContent(), /Needs attention.*Last read 1h ago/);
    assert.equal(await gmail.getByText(/^⚠ /).textContent(), `⚠ ${error.slice(0, 90)}`);
    assert.equal(await gmail.locator('b').count(), 0);
    // The border eases into its state colour: read it once the transition has run.
    await gmail.evaluate((li) => Promise.all(li.getAnimations().map((animation) => animation.finished)));
    assert.equal(await gmail.evaluate((li) => getComputedStyle(li).borderTopColor), 'rgba(240, 96, 112, 0.25)');
    await checkScreen(page, 'sources-connected');
    assert.deepEqual(await faults(), []);
  });

  it('the Gmail sign-in round trip: the browser opens, the modal waits on a 3-s poll, and closes once the service says connected', TestTimeout, async () => {
    const { page, faults } = await open(onboarding(), { open_oauth: { value: null } });
    await card(page, 'Gmail').getByRole('button', { name: 'Connect' }).click();

    const dialog = page.getByRole('dialog', { name: 'Authorizing Gmail' });
    await dialog.waitFor();
    assert.deepEqual(await dialog.getByRole('listitem').allTextContents(), [
      '✓Browser opened to Google sign-in',
      '⋯Waiting for your approval…',
      '·Credentials kept by your memory service',
      '·First read begins automatically',
    ]);
    assert.equal(await page.evaluate(() => document.activeElement.textContent), 'Cancel');
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.textContent), 'Cancel');
    await checkScreen(page, 'sources-signin');

    shared.service.control.clearRequests();
    const started = Date.now();
    await shared.service.control.waitForRequests('connectorStatus', 4);
    assert.ok(Date.now() - started < 8_000, 'two polls came within the 3-s schedule');

    // The user signs in in the browser: the address the shell was asked to open.
    const [{ url: address }] = await page.evaluate(() => window.__fakeHost.callsOf('open_oauth'));
    assert.match(address, /\/__signin\/gmail\?tenant_id=/);
    assert.equal((await fetch(address)).status, 200);

    await dialog.waitFor({ state: 'detached', timeout: 8_000 });
    assert.equal(await toast(page).textContent(), '✓Gmail connected');
    await page.waitForFunction(() => document.activeElement.closest('li[data-source]') !== null);
    assert.equal(await page.evaluate(() => document.activeElement.closest('li[data-source]').dataset.source), 'gmail');
    await page.getByRole('button', { name: 'Build memory from 1 source →' }).waitFor();
    assert.deepEqual(await faults(), []);
  });

  it('Escape cancels a pending sign-in and gives focus back to Connect', TestTimeout, async () => {
    const { page, faults } = await open(onboarding(), { open_oauth: { value: null } });
    const connect = card(page, 'Google Drive').getByRole('button', { name: 'Connect' });
    await connect.focus();
    await page.keyboard.press('Enter');
    await page.getByRole('dialog', { name: 'Authorizing Google Drive' }).waitFor();
    const [{ url: address }] = await page.evaluate(() => window.__fakeHost.callsOf('open_oauth'));
    assert.match(address, /\/__signin\/google-drive\?tenant_id=/);

    await page.keyboard.press('Escape');
    await page.getByRole('dialog').waitFor({ state: 'detached' });
    await page.waitForFunction(() => document.activeElement.closest('li[data-source]') !== null);
    assert.deepEqual(await page.evaluate(() => [document.activeElement.closest('li[data-source]')?.dataset.source, document.activeElement.textContent]), [
      'google_drive',
      'Connect',
    ]);
    assert.deepEqual(await faults(), []);
  });

  it('Local Folders through the folder picker, kept on this device, then sync and disconnect of Google Drive with their toasts', TestTimeout, async () => {
    shared.service.control.setConnector('google-drive', { connected: true });
    const { page, faults } = await open(onboarding(), { 'plugin:dialog|open': { value: ['/home/me/Contracts'] } });
    await card(page, 'Local Folders').getByRole('button', { name: 'Choose folders' }).click();
    await toast(page).getByText("Folder chosen — Quorix Desktop doesn't send it anywhere").waitFor();
    assert.deepEqual(await page.evaluate(() => window.__fakeHost.callsOf('plugin:dialog|open')), [
      { options: { directory: true, multiple: true, title: 'Choose folders for Local Folders' } },
    ]);
    await card(page, 'Local Folders').getByRole('button', { name: 'Remove /home/me/Contracts' }).waitFor();
    assert.deepEqual(await page.evaluate(() => window.__fakeHost.preferences().local_folders), ['/home/me/Contracts']);
    // Chosen folders are read by nothing, so they do not count as a source to build from.
    await page.getByRole('button', { name: 'Build memory from 1 source →' }).waitFor();

    await card(page, 'Google Drive').getByRole('button', { name: '↻ Sync now' }).click();
    await toast(page).getByText('Sync complete — 0 documents updated').waitFor();
    shared.service.control.set('sync', { status: 500, body: { detail: 'Drive quota exceeded' } });
    await card(page, 'Google Drive').getByRole('button', { name: '↻ Sync now' }).click();
    await toast(page).getByText('✗Drive quota exceeded').waitFor();

    await card(page, 'Google Drive').getByRole('button', { name: 'Disconnect' }).click();
    await toast(page).getByText('Google Drive disconnected').waitFor();
    await page.getByRole('button', { name: 'Continue →' }).waitFor();
    assert.deepEqual(await faults(), []);
  });

  it('folders kept from before show on the Local Folders card at once, a long path wrapped inside it', TestTimeout, async () => {
    const long = `/home/me/${'A rather long folder name/'.repeat(8)}Contracts`;
    const { page, faults } = await open(onboarding(), {}, { preferences: { local_folders: ['/srv/contracts', long] } });
    const folders = card(page, 'Local Folders');
    await folders.getByRole('button', { name: `Remove ${long}` }).waitFor();
    assert.match(await folders.textContent(), /2 folders chosen/);
    assert.equal(await folders.getByRole('button', { name: 'Add folders' }).count(), 1);
    await checkScreen(page, 'sources-folders');
    assert.deepEqual(await faults(), []);
  });
});

describe('memory build', () => {
  it('with a service total of 1532 and Gmail read the ring shows the share read, the counter "1,532 documents", and the build hands on to the first question', TestTimeout, async () => {
    shared.service.control.set('ingestStatus', {
      body: { knowledge_base: { total_documents: 1532 }, connectors: [{ source_system: 'gmail', phase: 'idle' }] },
    });
    shared.service.control.setConnector('gmail', { connected: true });
    const { page, faults } = await open(onboarding());
    await page.getByRole('button', { name: 'Build memory from 1 source →' }).click();

    const ring = page.getByRole('progressbar', { name: 'Memory build' });
    await ring.waitFor();
    await page.getByText('1,532 documents').waitFor();
    assert.equal(await page.locator('[data-build-sources]').textContent(), '1 of 1 source read');
    assert.equal(await ring.getAttribute('aria-valuenow'), '100');
    assert.equal(await page.locator('[data-ring-arc]').getAttribute('stroke-dashoffset'), '0');
    assert.equal(await page.getByRole('heading', { level: 1 }).textContent(), 'How Quorix builds your memory');
    assert.deepEqual(await page.getByRole('list', { name: 'Connected sources' }).getByRole('listitem').allTextContents(), ['gmail']);
    await checkScreen(page, 'build');

    await page.getByRole('heading', { name: 'Your company memory is ready.' }).waitFor({ timeout: 12_000 });
    await screenshot(page, 'onboarding-build-ready');
    await page.getByRole('heading', { name: 'Your company memory is ready.' }).waitFor({ state: 'detached', timeout: 4_000 });
    assert.equal(await page.getByRole('navigation', { name: 'Views' }).count(), 0);
    assert.deepEqual(await faults(), []);
  });
});
