// The Morning Briefing in the built document against the fake memory
// service: the sample and its marker, an accepted artifact, the tab list by
// keyboard, checked with axe at both window sizes.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { AxeBuilder } from '@axe-core/playwright';
import { defaultRecord } from '../fakeHost.mjs';
import { openDocument, screenshot } from './lib/browser.mjs';
import { layoutFaults } from './lib/layout.mjs';
import { sharedPageSuite } from './lib/suite.mjs';

const TestTimeout = { timeout: 30_000 };

const shared = sharedPageSuite();

/** Opens the document on Home, then the briefing from the sidebar, once its request was answered. */
async function openBriefing(fields = {}) {
  const config = defaultRecord(shared.service.url, { onboarding_done: true, ...fields });
  // The desktop notice of a new briefing asks for it too; these cases count the view's own requests.
  const document = await openDocument(shared.browser, shared.documentServer.url, {
    answers: { load_config: { value: config }, get_app_version: { value: '1.0.0' } },
    preferences: { briefing_notifications: false },
  });
  shared.opened.push(document);
  await document.page.getByRole('button', { name: 'Briefing', exact: true }).click();
  await view(document.page).waitFor();
  await briefingAnswered(1);
  return document;
}

async function briefingAnswered(count) {
  for (;;) {
    const gets = (await shared.service.control.waitForRequests('latestBriefing', count)).filter((request) => request.method === 'GET');
    if (gets.length >= count && gets.every((request) => request.state !== 'pending')) return gets;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

const view = (page) => page.getByRole('region', { name: 'Briefing', exact: true });

// Runs in the page: the briefing as the user reads it.
function shown() {
  const meta = document.querySelector('[data-meta]');
  return {
    date: document.querySelector('h1').textContent,
    meta: meta.textContent,
    marker: meta.querySelector('span') ? getComputedStyle(meta.querySelector('span')).color : null,
    tabs: [...document.querySelectorAll('[role="tab"]')].map((tab) => `${tab.textContent}${tab.getAttribute('aria-selected') === 'true' ? ' *' : ''}`),
    items: [...document.querySelectorAll('[role="tabpanel"] li')].map((item) => item.innerText.replace(/\n+/g, ' | ')),
    footer: document.querySelector('footer').textContent,
  };
}

const SampleMeta = '247 sources · Confidence 91% · Freshness 97% · sample data';

describe('the sample', () => {
  it('with no briefing compiled: today\'s date, the sample word for word, its counts and the gold marker', TestTimeout, async () => {
    const { page, faults } = await openBriefing({ workspace_name: 'Pellmar Works' });
    const [request] = await briefingAnswered(1);
    assert.equal(request.rawQuery, 'tenant_id=00000000-0000-0000-0000-000000000001');
    const today = await page.evaluate(() => new Intl.DateTimeFormat(undefined, { weekday: 'long', month: 'long', day: 'numeric' }).format(new Date()));
    assert.deepEqual(await page.evaluate(shown), {
      date: today,
      meta: `Pellmar Works · ${SampleMeta}`,
      marker: 'rgb(240, 168, 74)',
      tabs: ['What happened4 *', 'Needs attention4', 'Risks2', 'Decisions pending3'],
      items: [
        'ABC Construction proposal submitted — $142k scope, awaiting sign-off.',
        'Q2 financial review completed. Revenue up 18% vs Q1.',
        'Three new team members onboarded to the installation crew.',
        'Vendor contract for slab supply signed after two weeks of negotiation.',
      ],
      footer: 'Compiled from 247 indexed sources · refreshed nightly',
    });
    await page.getByRole('tab', { name: /Needs attention/ }).click();
    assert.deepEqual((await page.evaluate(shown)).items, [
      'Project Phoenix is 11 days behind schedule. | via Project Plan.xlsx | HIGH',
      'Four invoices overdue — total exposure $38k. | via Accounts Receivable | HIGH',
      'Marketing retainer renewal due Friday. | via Gmail · Velna | MEDIUM',
      'Staff survey closes tomorrow — 40% response. | via HR Portal | MEDIUM',
    ]);
    for (const [tab, first] of [
      ['Risks', 'Key installer on the Phoenix project signalled possible departure.'],
      ['Decisions pending', 'Approve Q3 hiring plan (3 roles, $180k budget).'],
    ]) {
      await page.getByRole('tab', { name: new RegExp(tab) }).click();
      assert.equal((await page.evaluate(shown)).items[0], first);
    }
    assert.deepEqual(await faults(), []);
  });

  for (const [name, override] of [
    ['a 2xx reply without sections', { body: { title: 'Morning Briefing', confidence: 0.5 } }],
    ['a 2xx body that is not JSON', { rawBody: 'briefing: ready' }],
    ['a 503', { status: 503 }],
  ]) {
    it(`${name} leaves the sample and its marker`, TestTimeout, async () => {
      shared.service.control.set('latestBriefing', override);
      const { page } = await openBriefing();
      // Time for the page to read the answered reply, had it taken it.
      await page.waitForTimeout(300);
      assert.equal((await page.evaluate(shown)).meta, SampleMeta);
    });
  }
});

describe('an artifact from the service', () => {
  it('replaces the sample whole: no figure it lacks, no marker, a missing section empty, markup as text', TestTimeout, async () => {
    const markup = '<img src=x onerror="window.__injected = true">';
    shared.service.control.set('latestBriefing', { body: { sections: { what_happened: [markup, { text: 'Review closed.' }], needs_attention: [{ text: 'Survey closes.', urgency: 'low' }] } } });
    const { page } = await openBriefing();
    await page.waitForFunction(() => !document.querySelector('[data-meta]').textContent.includes('sample'));
    assert.deepEqual(await page.evaluate(shown), {
      date: (await page.evaluate(shown)).date,
      meta: '',
      marker: null,
      tabs: ['What happened2 *', 'Needs attention1', 'Risks0', 'Decisions pending0'],
      items: [markup, 'Review closed.'],
      footer: 'Compiled from your indexed sources · refreshed nightly',
    });
    await page.getByRole('tab', { name: /Needs attention/ }).click();
    assert.deepEqual((await page.evaluate(shown)).items, ['Survey closes. | LOW']);
    assert.equal(await page.evaluate(() => window.__injected ?? false), false);
  });

  it('is asked for once per opening', TestTimeout, async () => {
    const { page } = await openBriefing();
    await page.getByRole('button', { name: 'Home', exact: true }).click();
    await page.getByRole('button', { name: 'Briefing', exact: true }).click();
    await view(page).waitFor();
    await briefingAnswered(2);
    await page.waitForTimeout(500);
    assert.equal((await shared.service.control.requests('latestBriefing')).filter((request) => request.method === 'GET').length, 2);
  });
});

describe('keyboard, accessibility and layout', () => {
  it('one tab stop for the tabs, arrow keys between them with the jade ring, Enter on "Ask about anything here"', TestTimeout, async () => {
    const { page } = await openBriefing();
    await page.getByRole('button', { name: 'Ask about anything here' }).focus();
    await page.keyboard.press('Tab');
    const focused = () => page.evaluate(() => [document.activeElement.textContent, getComputedStyle(document.activeElement).outline]);
    assert.deepEqual(await focused(), ['What happened4', 'rgb(0, 223, 162) solid 2px']);
    await page.keyboard.press('ArrowRight');
    assert.deepEqual(await focused(), ['Needs attention4', 'rgb(0, 223, 162) solid 2px']);
    assert.equal((await page.evaluate(shown)).items.length, 4);
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('ArrowLeft');
    assert.deepEqual((await page.evaluate(shown)).tabs, ['What happened4', 'Needs attention4', 'Risks2', 'Decisions pending3 *']);
    await page.keyboard.press('Shift+Tab');
    await page.keyboard.press('Enter');
    await page.getByRole('region', { name: 'Ask', exact: true }).waitFor();
  });

  it('axe finds no serious or critical fault other than palette contrast, and nothing sticks out at 1100×720 or 900×600', TestTimeout, async (t) => {
    const { page } = await openBriefing({ workspace_name: 'Pellmar Works' });
    await page.getByRole('tab', { name: /Needs attention/ }).click();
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
      await screenshot(page, `briefing-${width}x${height}`);
    }
  });
});
