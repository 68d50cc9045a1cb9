// The light form, as a light desktop gets it: axe's colour-contrast rule
// over every view, in the default text and the higher-contrast text, finds
// no text below its contrast; each view is photographed at both window
// sizes. The dark form's own faint texts are the accessibility suite's.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { AxeBuilder } from '@axe-core/playwright';
import { defaultRecord } from '../fakeHost.mjs';
import { openDocument, screenshot } from './lib/browser.mjs';
import { sharedPageSuite } from './lib/suite.mjs';

const TestTimeout = { timeout: 120_000 };
const ProviderOrigin = 'https://api.anthropic.com';
const Sizes = [
  ['1100x720', { width: 1100, height: 720 }],
  ['900x600', { width: 900, height: 600 }],
];
const Ingest = {
  knowledge_base: { total_documents: 12345, total_chunks: 200, outdated_chunks: 30 },
  connectors: [
    { source_system: 'google_drive', phase: 'syncing' },
    { source_system: 'gmail', phase: 'error' },
    { source_system: 'local_folders', phase: 'disconnected' },
  ],
  recent_activity: ['success', 'warn', 'block', 'other'].map((type, index) => ({ type, label: `Read batch ${index + 1}`, ago: `${index + 1}m ago` })),
};

const shared = sharedPageSuite();

async function open(config, preferences) {
  shared.service.control.set('ingestStatus', { body: Ingest });
  const document = await openDocument(
    shared.browser,
    shared.documentServer.url,
    { answers: { load_config: { value: config }, get_app_version: { value: '1.0.0' }, save_config: { error: 'the disk is full' } }, preferences },
    // The entrances end at once, so axe never reads a text half faded in.
    { reducedMotion: 'reduce', colorScheme: 'light', rewrite: { [ProviderOrigin]: shared.service.url } },
  );
  shared.opened.push(document);
  return document;
}

/** Every text axe finds below its contrast over the whole view (made tall enough to show whole), then photographs it at both sizes. */
async function faultsAndShots(page, name) {
  await page.evaluate(() => document.fonts.ready);
  await page.setViewportSize({ width: 1100, height: 2400 });
  const { violations } = await new AxeBuilder({ page }).withRules(['color-contrast']).analyze();
  for (const [size, viewport] of Sizes) {
    await page.setViewportSize(viewport);
    await page.evaluate(() => document.querySelector('main')?.scrollTo(0, 0));
    await screenshot(page, `light-${name}-${size}`);
  }
  await page.setViewportSize(Sizes[0][1]);
  return violations.flatMap((violation) => violation.nodes.map((node) => `${name}: ${node.target.join(' ')}: ${node.any[0]?.message ?? violation.help}`));
}

const region = (page, name) => page.getByRole('region', { name, exact: true });
const sidebarEntry = (page, name) => page.getByRole('navigation', { name: 'Views' }).getByRole('button', { name, exact: true });

for (const higher of [false, true]) {
  const form = higher ? 'higher' : 'default';
  describe(`the light form, ${form} text`, () => {
    it('the onboarding: the mode chooser, the Sources view and the memory build', TestTimeout, async (t) => {
      const faults = [];
      const first = await open({}, { higher_contrast_text: higher });
      assert.equal(await first.page.evaluate(() => getComputedStyle(document.body).backgroundColor), 'rgb(244, 246, 250)');
      await first.page.getByRole('group', { name: 'Deployment mode' }).getByRole('button').first().waitFor();
      faults.push(...(await faultsAndShots(first.page, `${form}-mode`)));

      const { page } = await open(defaultRecord(shared.service.url), { higher_contrast_text: higher });
      await page.getByRole('heading', { name: "Where does your company's knowledge live?" }).waitFor();
      await page.getByRole('button', { name: /^Continue/ }).waitFor();
      faults.push(...(await faultsAndShots(page, `${form}-sources-onboarding`)));
      await page.getByRole('button', { name: /^Continue/ }).click();
      await page.getByRole('progressbar').first().waitFor();
      faults.push(...(await faultsAndShots(page, `${form}-memory-build`)));
      for (const fault of faults) t.diagnostic(fault);
      assert.deepEqual(faults, []);
    });

    it('the working views: Home, Ask with an answer, Briefing, Sources and Settings with a failed save', TestTimeout, async (t) => {
      const faults = [];
      shared.service.control.set('ask', { body: { answer: 'Phoenix is **11 days** behind its programme.', sources: [{ title: 'Plan.xlsx', source_system: 'google_drive' }] } });
      const config = defaultRecord(shared.service.url, { onboarding_done: true, workspace_name: 'Pellmar Works' });
      const { page } = await open(config, { higher_contrast_text: higher });
      await region(page, 'Home').waitFor();
      await page.getByText('12,345 documents remembered').waitFor();
      faults.push(...(await faultsAndShots(page, `${form}-home`)));

      await sidebarEntry(page, 'Ask').click();
      const input = page.getByRole('textbox', { name: 'Ask Quorix' });
      await input.fill('Which projects need attention?');
      await input.press('Enter');
      await page.getByRole('article', { name: 'Answer' }).getByText('behind its programme').waitFor();
      faults.push(...(await faultsAndShots(page, `${form}-ask`)));

      await sidebarEntry(page, 'Briefing').click();
      await region(page, 'Briefing').getByRole('tab').first().waitFor();
      faults.push(...(await faultsAndShots(page, `${form}-briefing`)));

      await sidebarEntry(page, 'Sources').click();
      await region(page, 'Sources').waitFor();
      faults.push(...(await faultsAndShots(page, `${form}-sources`)));

      await sidebarEntry(page, 'Settings').click();
      await region(page, 'Settings').waitFor();
      await page.getByLabel('Workspace name').fill('Pellmar Works Ltd');
      await page.getByRole('button', { name: 'Save changes' }).click();
      await page.getByRole('alert').filter({ hasText: 'Save failed: the disk is full' }).waitFor();
      faults.push(...(await faultsAndShots(page, `${form}-settings`)));
      for (const fault of faults) t.diagnostic(fault);
      assert.deepEqual(faults, []);
    });
  });
}
