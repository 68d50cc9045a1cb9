// The page in German and in French, in the built document against the fake
// memory service: every view shows its own words in the language chosen and
// none of the English source's, outside what the service and the user wrote;
// nothing spills sideways at either window size. With QUORIX_SCREENSHOT_DIR
// set, each view is kept as a picture at 1100 × 720 and 900 × 600.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { describe, it } from 'node:test';
import ts from 'typescript';
import { defaultRecord } from '../fakeHost.mjs';
import { openDocument, screenshot } from './lib/browser.mjs';
import { layoutFaults } from './lib/layout.mjs';
import { sharedPageSuite } from './lib/suite.mjs';

const TestTimeout = { timeout: 120_000 };
const Sizes = [
  ['1100x720', { width: 1100, height: 720 }],
  ['900x600', { width: 900, height: 600 }],
];

/** A catalogue of ui/src/texts, read as the page's build reads it. */
async function catalogue(language) {
  const source = readFileSync(new URL(`../../src/texts/${language}.ts`, import.meta.url), 'utf8');
  const { outputText } = ts.transpileModule(source, { compilerOptions: { module: ts.ModuleKind.ESNext, target: ts.ScriptTarget.ES2022 } });
  const module = await import(`data:text/javascript;base64,${Buffer.from(outputText).toString('base64')}`);
  return module[language];
}

const textsOf = (catalogue) => Object.values(catalogue).flatMap((text) => (typeof text === 'string' ? [text] : [text.one, text.other]));

/**
 * The pieces of English a translated page must not show: each text's runs
 * between its placeholders, but not a run the other language uses as well
 * (a brand, "Code", "Documents" in French).
 */
function englishPieces(english, translated) {
  const theirs = textsOf(translated).join('\n');
  const pieces = textsOf(english)
    .flatMap((text) => text.split(/\{\w+\}/))
    .map((piece) => piece.replace(/^[\s·—:,.(→↻✓]+|[\s·—:,.()?…→]+$/gu, ''))
    .filter((piece) => /\p{L}{3}/u.test(piece) && !theirs.includes(piece));
  return [...new Set(pieces)];
}

// Runs in the page: what it says itself. The service's words and what the
// user typed are in <bdi> (ServiceText), an address or a path in <code> or
// data-service-address, the value of a field is the user's.
function ownWords() {
  const skipped = (node) => node.parentElement?.closest('bdi, code, [data-service-address], [data-folder-path], [aria-hidden="true"] svg');
  const words = [];
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) if (!skipped(node) && node.textContent.trim() !== '') words.push(node.textContent.trim());
  for (const element of document.body.querySelectorAll('[aria-label], [title], [placeholder], [aria-valuetext]')) {
    for (const name of ['aria-label', 'title', 'placeholder', 'aria-valuetext']) if (element.hasAttribute(name)) words.push(element.getAttribute(name));
  }
  return { words, lang: document.documentElement.lang, title: document.title };
}

const Ingest = {
  knowledge_base: { total_documents: 12345, total_chunks: 200, outdated_chunks: 8 },
  connectors: [
    { source_system: 'google_drive', phase: 'syncing' },
    { source_system: 'gmail', phase: 'error' },
  ],
  recent_activity: [{ type: 'success', label: 'Read batch 1', ago: '1m ago' }],
};
const Answer = {
  answer: 'The answer.',
  sources: [{ title: 'Plan.xlsx', type: 'doc', age: '2d' }],
  confidence: 0.9,
  freshness_score: 0.92,
  access_level: 'Employee',
  related: ['Budget'],
  followups: ['Next?'],
};

const shared = sharedPageSuite();

async function open(language, config) {
  shared.service.control.set('ingestStatus', { body: Ingest });
  shared.service.control.set('ask', { body: Answer });
  const document = await openDocument(
    shared.browser,
    shared.documentServer.url,
    {
      answers: { load_config: { value: config }, get_app_version: { value: '1.0.0' } },
      preferences: { language },
      desktopLanguage: { language: 'en', locale: 'en-US' },
    },
    { reducedMotion: 'reduce' },
  );
  shared.opened.push(document);
  return document;
}

/** The faults of the view on screen, in each window size, its picture kept. */
async function checkView(page, english, language, name) {
  const faults = [];
  for (const [size, viewport] of Sizes) {
    await page.setViewportSize(viewport);
    await page.evaluate(() => document.fonts.ready);
    await page.waitForTimeout(300);
    await screenshot(page, `language-${language}-${name}-${size}`);
    const layout = await page.evaluate(layoutFaults);
    const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
    faults.push(...layout.map((fault) => `${size}: ${fault}`), ...(overflow > 0 ? [`${size}: the page scrolls sideways by ${overflow}`] : []));
  }
  await page.setViewportSize(Sizes[0][1]);
  const { words, lang, title } = await page.evaluate(ownWords);
  const shown = words.join('\n');
  const left = english.filter((piece) => new RegExp(`(^|[^\\p{L}])${piece.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}([^\\p{L}]|$)`, 'u').test(shown));
  assert.deepEqual({ lang, title, english: left, layout: faults }, { lang: language, title: 'Quorix Desktop', english: [], layout: [] }, `${name} in ${language}`);
}

const mainButtons = (page) => page.locator('main button');

for (const language of ['de', 'fr']) {
  describe(`the page in ${language}`, () => {
    it('onboarding: the mode chooser, the sources, the memory build', TestTimeout, async () => {
      const english = englishPieces(await catalogue('en'), await catalogue(language));
      const { page, faults } = await open(language, {});
      await page.locator('[aria-labelledby="mode-title"]').waitFor();
      await checkView(page, english, language, 'mode');
      await mainButtons(page).last().click();
      await page.locator('#sources-title').waitFor();
      await page.waitForTimeout(800);
      await checkView(page, english, language, 'sources-onboarding');
      await mainButtons(page).last().click();
      await page.locator('#build-title').waitFor();
      await checkView(page, english, language, 'build');
      assert.deepEqual(await faults(), []);
    });

    it('every view in the sidebar, and an answer in Ask', TestTimeout, async () => {
      const english = englishPieces(await catalogue('en'), await catalogue(language));
      const config = defaultRecord(shared.service.url, { onboarding_done: true, workspace_name: 'Pellmar Works' });
      const { page, faults } = await open(language, config);
      const entries = page.getByRole('navigation').getByRole('button');
      await page.locator('[data-stat="Documents"]').waitFor();
      await page.waitForFunction(() => document.querySelector('[data-stat="Documents"] [data-stat-value]').textContent !== '—');
      await checkView(page, english, language, 'home');

      await entries.nth(1).click();
      await page.locator('main input').first().fill('Was ist offen?');
      await page.keyboard.press('Enter');
      await page.locator('[data-meter="Confidence"]').waitFor();
      await checkView(page, english, language, 'ask');

      await entries.nth(2).click();
      await page.locator('[role="tablist"]').waitFor();
      await checkView(page, english, language, 'briefing');
      await page.locator('[role="tab"]').nth(1).click();
      await checkView(page, english, language, 'briefing-attention');

      await entries.nth(3).click();
      await page.locator('main [data-toast]').waitFor({ state: 'attached' });
      await page.waitForTimeout(500);
      await checkView(page, english, language, 'sources');

      await entries.nth(4).click();
      await page.locator('#settings-workspace-name').fill('Pellmar Works Ltd');
      await checkView(page, english, language, 'settings');
      assert.deepEqual(await faults(), []);
    });
  });
}

describe('a change of language', () => {
  it('applies at once, without a reload, and is kept for the device', TestTimeout, async () => {
    const config = defaultRecord(shared.service.url, { onboarding_done: true });
    const { page } = await open('system', config);
    await page.getByRole('navigation', { name: 'Views' }).getByRole('button', { name: 'Settings' }).click();
    await page.getByRole('radio', { name: 'Deutsch' }).check();
    await page.getByRole('navigation', { name: 'Ansichten' }).waitFor();
    assert.equal(await page.evaluate(() => document.documentElement.lang), 'de');
    assert.equal(await page.evaluate(() => window.__fakeHost.preferences().language), 'de');
    await page.getByRole('radio', { name: 'English' }).check();
    await page.getByRole('navigation', { name: 'Views' }).waitFor();
    assert.equal(await page.evaluate(() => document.documentElement.lang), 'en');
  });
});
