// The Home dashboard in the built document against the fake memory service:
// its figures, panels, polling and header, by keyboard too, checked with axe
// at both window sizes.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { AxeBuilder } from '@axe-core/playwright';
import { defaultRecord } from '../fakeHost.mjs';
import { openDocument, screenshot } from './lib/browser.mjs';
import { layoutFaults } from './lib/layout.mjs';
import { sharedPageSuite } from './lib/suite.mjs';

const TestTimeout = { timeout: 30_000 };
const DeadAddress = 'http://127.0.0.1:9';

const shared = sharedPageSuite();

async function openHome(fields = {}) {
  const config = defaultRecord(shared.service.url, { onboarding_done: true, ...fields });
  const document = await openDocument(shared.browser, shared.documentServer.url, { answers: { load_config: { value: config }, get_app_version: { value: '1.0.0' } } });
  shared.opened.push(document);
  await view(document.page).waitFor();
  return document;
}

const view = (page) => page.getByRole('region', { name: 'Home', exact: true });
const Activity = Array.from({ length: 10 }, (_, index) => ({ type: ['success', 'warn', 'block', 'other'][index % 4], label: `Read batch ${index + 1}`, ago: `${index + 1}m ago` }));
const Busy = {
  knowledge_base: { total_documents: 12345, total_chunks: 200, outdated_chunks: 30 },
  connectors: [
    { source_system: 'google_drive', phase: 'syncing' },
    { source_system: 'gmail', phase: 'error' },
    { source_system: 'local_folders', phase: 'idle' },
  ],
  recent_activity: Activity,
};

// Runs in the page: the dashboard's figures as the user sees them.
function dashboard() {
  const tile = (label) => document.querySelector(`[data-stat="${label}"]`);
  return {
    meta: document.querySelector('[data-meta]').textContent,
    pill: document.querySelector('[data-live-pill]').textContent,
    tiles: ['Documents', 'Freshness', 'Sources', 'Protected'].map((label) => tile(label).innerText.replace(/\n+/g, ' | ')),
    freshnessLine: getComputedStyle(tile('Freshness').querySelector('[data-accent]')).backgroundImage,
    sources: [...document.querySelectorAll('[data-source]')].map((row) => `${row.textContent} ${getComputedStyle(row.lastElementChild).color}`),
    activity: [...document.querySelectorAll('li[data-type]')].map((row) => row.textContent),
    empty: document.body.innerText.includes('Activity will appear here as Quorix reads your sources.'),
  };
}

const Grey = 'rgb(51, 61, 84)';

describe('figures', () => {
  it('with the service unreachable from the start: "—" for every figure, the empty text, grey rows and the offline header', TestTimeout, async () => {
    const { page, faults } = await openHome({ api_url: DeadAddress });
    await page.waitForFunction(() => document.querySelector('[data-live-pill]').textContent === 'Offline');
    // Why is the host's to say (its stand-in here words it as fetch does).
    const { meta, ...shown } = await page.evaluate(dashboard);
    assert.match(meta, /^Memory service offline — .+\. No figures yet\.$/);
    assert.deepEqual(shown, {
      pill: 'Offline',
      tiles: ['DOCUMENTS | —', 'FRESHNESS | —', 'SOURCES | —', 'PROTECTED | Read-only | sources are never edited'],
      freshnessLine: `linear-gradient(90deg, ${Grey}, rgba(0, 0, 0, 0))`,
      sources: [`Google Drive— ${Grey}`, `Gmail— ${Grey}`, `Local Folders— ${Grey}`],
      activity: [],
      empty: true,
    });
    assert.deepEqual(await faults(), []);
  });

  it('a busy memory: grouped count, 85 % in gold, phases in their colours, seven of ten activities, live header', TestTimeout, async () => {
    shared.service.control.set('ingestStatus', { body: Busy });
    const { page } = await openHome({ workspace_name: 'Pellmar Works' });
    await page.waitForFunction(() => document.querySelector('[data-live-pill]').textContent === 'Live');
    await page.waitForFunction(() => document.querySelectorAll('li[data-type]').length > 0);
    const shown = await page.evaluate(dashboard);
    assert.deepEqual(shown, {
      meta: '12,345 documents remembered',
      pill: 'Live',
      tiles: ['DOCUMENTS | 12,345', 'FRESHNESS | 85%', 'SOURCES | 3', 'PROTECTED | Read-only | sources are never edited'],
      freshnessLine: 'linear-gradient(90deg, rgb(240, 168, 74), rgba(0, 0, 0, 0))',
      sources: ['Google DriveSyncing rgb(91, 156, 246)', 'GmailError rgb(240, 96, 112)', 'Local FoldersLive rgb(0, 223, 162)'],
      activity: Activity.slice(0, 7).map((entry) => `${entry.label}${entry.ago}`),
      empty: false,
    });
    await page.evaluate(() => document.fonts.ready);
    await screenshot(page, 'home-busy');
  });

  it('90 % is jade, and service text with markup is shown as text', TestTimeout, async () => {
    const label = '<img src=x onerror="window.__injected = true">';
    shared.service.control.set('ingestStatus', { body: { knowledge_base: { total_documents: 5, total_chunks: 200, outdated_chunks: 20 }, recent_activity: [{ type: 'success', label, ago: 'now' }] } });
    const { page } = await openHome();
    await page.waitForFunction(() => document.querySelectorAll('li[data-type]').length === 1);
    const shown = await page.evaluate(dashboard);
    assert.equal(shown.tiles[1], 'FRESHNESS | 90%');
    assert.equal(shown.freshnessLine, 'linear-gradient(90deg, rgb(0, 223, 162), rgba(0, 0, 0, 0))');
    assert.deepEqual(shown.activity, [`${label}now`]);
    assert.equal(await page.evaluate(() => window.__injected ?? false), false);
  });

  it('the service\'s odd figures: the largest exact count whole on one line of its tile at 900×600, "—" for the impossible, an unknown phase neutral', TestTimeout, async () => {
    const knowledge_base = { total_documents: Number.MAX_SAFE_INTEGER, total_chunks: 200, outdated_chunks: -100 };
    shared.service.control.set('ingestStatus', { body: { knowledge_base, connectors: [{ source_system: 'gmail', phase: 'failed' }] } });
    const { page } = await openHome();
    await page.waitForFunction(() => document.querySelector('[data-meta]').textContent.startsWith('9,007'));
    await page.setViewportSize({ width: 900, height: 600 });
    await page.evaluate(() => document.fonts.ready);
    const shown = await page.evaluate(dashboard);
    assert.deepEqual(shown.tiles.slice(0, 3), ['DOCUMENTS | 9,007,199,254,740,991', 'FRESHNESS | —', 'SOURCES | —']);
    assert.equal(shown.sources[1], `Gmailfailed rgb(92, 104, 128)`);
    // Each value sits on one line in its tile, none broken inside its digits.
    const lines = await page.evaluate(() =>
      [...document.querySelectorAll('[data-stat-value]')].map((value) => {
        const range = document.createRange();
        range.selectNodeContents(value);
        return range.getClientRects().length;
      }),
    );
    assert.deepEqual(lines, [1, 1, 1, 1]);
    assert.deepEqual(await page.evaluate(layoutFaults), []);
  });
});

describe('polling', () => {
  it('asks every 5 s while a connector syncs, and waits a minute once a record shows none syncing', TestTimeout, async () => {
    shared.service.control.set('ingestStatus', { body: Busy });
    const { page } = await openHome();
    const gets = async () => (await shared.service.control.requests('ingestStatus')).filter((request) => request.method === 'GET');
    await shared.service.control.waitForRequests('ingestStatus', 1);
    const first = Date.parse((await gets())[0].receivedAt);
    shared.service.control.set('ingestStatus', { body: { ...Busy, connectors: [{ source_system: 'gmail', phase: 'idle' }] } });
    let second;
    for (let count = 2; !second; count++) second = (await shared.service.control.waitForRequests('ingestStatus', count)).filter((request) => request.method === 'GET')[1];
    const gap = Date.parse(second.receivedAt) - first;
    assert.ok(gap > 4_000 && gap < 7_000, `asked again after ${gap} ms`);

    // That reply had no syncing connector: the next request waits a minute.
    await page.waitForTimeout(7_000);
    assert.equal((await gets()).length, 2);
    assert.deepEqual((await page.evaluate(dashboard)).tiles.slice(0, 3), ['DOCUMENTS | 12,345', 'FRESHNESS | 85%', 'SOURCES | 1']);
  });
});

describe('keyboard, accessibility and layout', () => {
  it('the ask bar and the briefing card work from the keyboard with the jade focus ring', TestTimeout, async () => {
    const { page } = await openHome();
    const askBar = page.getByRole('button', { name: /Ask your company memory anything…/ });
    await askBar.focus();
    await page.keyboard.press('Tab');
    await page.keyboard.press('Shift+Tab');
    assert.equal(await askBar.evaluate((element) => getComputedStyle(element).outline), 'rgb(0, 223, 162) solid 2px');
    await page.keyboard.press('Enter');
    await page.getByRole('region', { name: 'Ask', exact: true }).waitFor();
    await page.getByRole('button', { name: 'Home', exact: true }).click();
    await page.getByRole('button', { name: /Morning Briefing/ }).focus();
    await page.keyboard.press('Space');
    await page.getByRole('region', { name: 'Briefing', exact: true }).waitFor();
  });

  it('axe finds no serious or critical fault other than palette contrast, and nothing sticks out at 1100×720 or 900×600', TestTimeout, async (t) => {
    shared.service.control.set('ingestStatus', { body: Busy });
    const { page } = await openHome({ workspace_name: 'Pellmar Works' });
    await page.waitForFunction(() => document.querySelectorAll('li[data-type]').length > 0);
    await page.evaluate(() => document.fonts.ready);
    await page.waitForTimeout(600);
    const results = await new AxeBuilder({ page }).include('main').analyze();
    const serious = results.violations.filter((violation) => ['serious', 'critical'].includes(violation.impact));
    for (const node of serious.filter((violation) => violation.id === 'color-contrast').flatMap((violation) => violation.nodes)) {
      t.diagnostic(`contrast: ${node.target.join(' ')} — ${node.any[0]?.message}`);
    }
    assert.deepEqual(serious.filter((violation) => violation.id !== 'color-contrast').map((violation) => `${violation.id}: ${violation.nodes.map((node) => node.target).join(', ')}`), []);
    for (const [width, height] of [
      [1100, 720],
      [900, 600],
    ]) {
      await page.setViewportSize({ width, height });
      assert.deepEqual(await page.evaluate(layoutFaults), [], `at ${width}×${height}`);
      await screenshot(page, `home-${width}x${height}`);
    }
  });
});
