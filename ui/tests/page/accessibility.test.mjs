// What a screen reader is told (the titlebar's status, the landmarks, an
// answer and a failed save arriving without the focus moving) and the
// higher-contrast text, chosen in Settings or asked for by the desktop, with
// axe's colour-contrast rule over Home and Settings in each form.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { AxeBuilder } from '@axe-core/playwright';
import { defaultRecord } from '../fakeHost.mjs';
import { openDocument, screenshot } from './lib/browser.mjs';
import { sharedPageSuite } from './lib/suite.mjs';

const TestTimeout = { timeout: 45_000 };
const ProviderOrigin = 'https://api.anthropic.com';
// Every kind of row Home draws: a live, a failing and a disconnected source, and activity of each type.
const Ingest = {
  knowledge_base: { total_documents: 12345, total_chunks: 200, outdated_chunks: 30 },
  connectors: [
    { source_system: 'google_drive', phase: 'syncing' },
    { source_system: 'gmail', phase: 'error' },
    { source_system: 'local_folders', phase: 'disconnected' },
  ],
  recent_activity: ['success', 'warn', 'block', 'other'].map((type, index) => ({ type, label: `Read batch ${index + 1}`, ago: `${index + 1}m ago` })),
};
// Hints are ink3, the faintest ink: the default form's and the higher one's.
const HintInk = { default: 'rgb(51, 61, 84)', higher: 'rgb(133, 144, 168)' };

const shared = sharedPageSuite();

/** Opens the document on Home, onboarded, with the host keeping `preferences` and answering the rest from `answers`. */
async function open({ preferences = {}, answers = {} } = {}) {
  shared.service.control.set('ingestStatus', { body: Ingest });
  const config = defaultRecord(shared.service.url, { onboarding_done: true, workspace_name: 'Pellmar Works' });
  const document = await openDocument(
    shared.browser,
    shared.documentServer.url,
    { answers: { load_config: { value: config }, get_app_version: { value: '1.0.0' }, ...answers }, preferences },
    // The entrances end at once, so axe never reads a text half faded in.
    { reducedMotion: 'reduce', rewrite: { [ProviderOrigin]: shared.service.url } },
  );
  shared.opened.push(document);
  await region(document.page, 'Home').waitFor();
  return document;
}

/** Waits until Home shows the service's record, every row of it. */
const homeFilled = (page) => page.getByText('12,345 documents remembered').waitFor();

const region = (page, name) => page.getByRole('region', { name, exact: true });
const sidebarEntry = (page, name) => page.getByRole('navigation', { name: 'Views' }).getByRole('button', { name, exact: true });
const contrastSwitch = (page) => page.getByRole('switch', { name: 'Higher contrast text' });
const higherContrast = (page) => page.evaluate(() => document.documentElement.hasAttribute('data-higher-contrast'));
/**
 * The ink of one faint hint once the page has restyled: it waits a little for
 * `expected`, since a change of the desktop's contrast reaches the style a
 * frame after the attribute, then reports what the hint really shows.
 */
async function hintInk(page, expected) {
  const hint = page.getByText('Shown in the titlebar and briefings');
  if (expected) {
    await hint
      .evaluate((node, ink) => new Promise((resolve) => {
        const deadline = performance.now() + 3000;
        const check = () => (getComputedStyle(node).color === ink || performance.now() > deadline ? resolve() : requestAnimationFrame(check));
        check();
      }), expected);
  }
  return hint.evaluate((node) => getComputedStyle(node).color);
}

async function openSettings(page) {
  await sidebarEntry(page, 'Settings').click();
  await region(page, 'Settings').waitFor();
  // Dirty, so the save bar and its "Unsaved changes" are on screen too.
  await page.getByLabel('Workspace name').fill('Pellmar Works Ltd');
}

async function openHome(page) {
  await sidebarEntry(page, 'Home').click();
  await homeFilled(page);
}

/**
 * Every text axe finds below its contrast, over the whole view: the window is
 * made tall enough for the view to show whole, as axe judges only what is on
 * screen, then given back its size.
 */
async function contrastFaults(page) {
  await page.evaluate(() => document.fonts.ready);
  await page.setViewportSize({ width: 1100, height: 2400 });
  const { violations } = await new AxeBuilder({ page }).withRules(['color-contrast']).analyze();
  await page.setViewportSize({ width: 1100, height: 720 });
  return violations.flatMap((violation) => violation.nodes.map((node) => `${node.target.join(' ')}: ${node.any[0]?.message ?? violation.help}`));
}

async function shoot(page, name) {
  await page.evaluate(() => document.querySelector('main').scrollTo(0, 0));
  await page.evaluate(() => document.fonts.ready);
  await screenshot(page, name);
}

describe('what a screen reader is told', () => {
  it('the titlebar: a polite status named with the latency, the version as text, and the views named as the sidebar names them', TestTimeout, async () => {
    shared.service.control.set('health', { delayMs: 20 });
    const { page } = await open();
    const banner = page.getByRole('banner');
    const status = banner.getByRole('status', { name: /^Memory service online, \d+ ms$/ });
    await status.waitFor();
    assert.equal(await status.getAttribute('aria-live'), 'polite');
    const latency = Number(/(\d+) ms$/.exec(await status.getAttribute('aria-label'))[1]);
    assert.ok(latency >= 20 && latency < 2_000, `latency ${latency}`);
    // The tree a screen reader gets: the state as the status's text, the version as plain text, then the window's buttons.
    const tree = await banner.ariaSnapshot();
    assert.match(tree, /- status "Memory service online, \d+ ms": Memory service online\n/);
    assert.match(tree, /- text: v1\.0\.0\n {2}- button "Minimize"\n {2}- button "Maximize"\n {2}- button "Close"$/);

    for (const name of ['Ask', 'Briefing', 'Settings', 'Home']) {
      await sidebarEntry(page, name).click();
      await region(page, name).waitFor();
      assert.equal(await page.locator('main section').first().getAttribute('aria-label'), name);
    }
  });

  it('a service going away is told as "Memory service offline", and why', TestTimeout, async () => {
    shared.service.control.set('health', { status: 503 });
    const { page } = await open();
    await page.getByRole('banner').getByRole('status', { name: 'Memory service offline — the service answered 503', exact: true }).waitFor();
  });

  it('an answer is read out from a polite live region that was there before it, the thread itself is not live, and the focus stays in the question', TestTimeout, async () => {
    shared.service.control.set('ask', { body: { answer: 'Phoenix is 11 days behind its programme.', sources: [] } });
    const { page } = await open();
    await sidebarEntry(page, 'Ask').click();
    const input = page.getByRole('textbox', { name: 'Ask Quorix' });
    await input.waitFor();
    // Marked now, to tell after the answer that its region is the one that was already on the page.
    await page.locator('[aria-live="polite"]').evaluateAll((regions) => regions.forEach((live) => live.setAttribute('data-was-there', '')));
    await input.fill('Which projects need attention?');
    await input.press('Enter');
    const answer = page.getByRole('article', { name: 'Answer' });
    await answer.getByText('Phoenix is 11 days behind its programme.').waitFor();
    // The thread grows with every question, so it is not read out whole; the answer's words are, once.
    assert.equal(await answer.evaluate((card) => card.closest('[aria-live]') === null), true);
    const spoken = page.locator('[data-spoken-answer]');
    await spoken.getByText('Phoenix is 11 days behind its programme.').waitFor();
    assert.equal(await spoken.evaluate((live) => live.getAttribute('aria-live') === 'polite' && live.hasAttribute('data-was-there')), true);
    await page.waitForFunction(() => document.activeElement?.getAttribute('aria-label') === 'Ask Quorix');
  });

  it('a failed save is an alert, and the focus stays on the button that saved', TestTimeout, async () => {
    const { page } = await open({ answers: { save_config: { error: 'the disk is full' } } });
    await openSettings(page);
    const save = page.getByRole('button', { name: 'Save changes' });
    await save.click();
    await page.getByRole('alert').filter({ hasText: 'Save failed: the disk is full' }).waitFor();
    assert.equal(await page.evaluate(() => document.activeElement.textContent), 'Save changes');
  });
});

describe('the caption buttons', () => {
  it('are reached by Tab with the jade ring, at least 32 × 32, answer hover and press from the palette, and axe finds nothing serious in the bar', TestTimeout, async (t) => {
    const { page, faults } = await open();
    const banner = page.getByRole('banner');
    const names = ['Minimize', 'Maximize', 'Close'];
    for (const name of names) {
      const box = await banner.getByRole('button', { name, exact: true }).boundingBox();
      assert.ok(box.width >= 32 && box.height >= 32, `${name}: ${box.width} × ${box.height}`);
    }
    // From the page's start, Tab meets the bar first; Enter asks the window.
    await page.evaluate(() => document.activeElement?.blur());
    for (const name of names) {
      await page.keyboard.press('Tab');
      assert.deepEqual(await page.evaluate(() => [document.activeElement.getAttribute('aria-label'), getComputedStyle(document.activeElement).outline]), [name, 'rgb(0, 223, 162) solid 2px']);
    }
    await page.keyboard.press('Shift+Tab');
    await page.keyboard.press('Enter');
    await banner.getByRole('button', { name: 'Restore', exact: true }).waitFor();
    assert.deepEqual(await page.evaluate(() => window.__fakeHost.windowActions()), ['toggle_maximize']);
    await shoot(page, 'titlebar-restore-focused');

    // Read a frame later: the background's transition (cut short by the reduced motion) starts where it was.
    const look = (name) =>
      banner.getByRole('button', { name, exact: true }).evaluate(
        (button) => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => resolve([getComputedStyle(button).backgroundColor, getComputedStyle(button).color])))),
      );
    await page.mouse.move(0, 300);
    assert.deepEqual(await look('Minimize'), ['rgba(0, 0, 0, 0)', 'rgb(169, 179, 201)'], 'at rest: no fill, ink1');
    await banner.getByRole('button', { name: 'Minimize', exact: true }).hover();
    assert.deepEqual(await look('Minimize'), ['rgb(26, 33, 53)', 'rgb(242, 245, 252)'], 'hovered: bg4, ink0');
    await banner.getByRole('button', { name: 'Close', exact: true }).hover();
    assert.deepEqual(await look('Close'), ['rgb(240, 96, 112)', 'rgb(242, 245, 252)'], 'close hovered: rose');
    await page.mouse.down();
    assert.equal((await look('Close'))[0], 'rgb(240, 96, 112)');
    await page.mouse.move(0, 300);
    await page.mouse.up();

    const { violations } = await new AxeBuilder({ page }).include('header').options({ rules: { 'target-size': { enabled: true } } }).analyze();
    const serious = violations.filter((violation) => ['serious', 'critical'].includes(violation.impact) && violation.id !== 'color-contrast');
    for (const violation of violations) t.diagnostic(`${violation.id} (${violation.impact}): ${violation.nodes.map((node) => node.target.join(' ')).join(', ')}`);
    assert.deepEqual(serious.map((violation) => violation.id), []);
    assert.deepEqual(await faults(), []);
  });
});

describe('higher contrast text', () => {
  it('is off by default, with the palette as it always was, and there axe finds the faint texts', TestTimeout, async (t) => {
    const { page } = await open();
    await homeFilled(page);
    // A check that passes on a page that fails it would prove nothing.
    const faint = await contrastFaults(page);
    for (const fault of faint) t.diagnostic(fault);
    assert.notDeepEqual(faint, []);
    await shoot(page, 'home-default');
    await openSettings(page);
    assert.equal(await contrastSwitch(page).isChecked(), false);
    assert.equal(await hintInk(page, HintInk.default), HintInk.default);
    await shoot(page, 'settings-default');
  });

  it('switched on in Settings: applied at once, kept by the host, and every text on Settings and Home reaches its contrast', TestTimeout, async (t) => {
    const { page, faults } = await open();
    await openSettings(page);
    await contrastSwitch(page).click();
    assert.equal(await contrastSwitch(page).isChecked(), true);
    assert.equal(await higherContrast(page), true);
    assert.equal(await hintInk(page, HintInk.higher), HintInk.higher);
    await page.waitForFunction(() => window.__fakeHost.preferences().higher_contrast_text === true);
    assert.deepEqual(await page.evaluate(() => window.__fakeHost.callsOf('save_preferences')), [{ changes: { higher_contrast_text: true } }]);
    // A save for the switch is not a save of the form: the bar still says the form is unsaved.
    assert.equal(await page.locator('[data-shown]').getAttribute('data-shown'), 'true');

    const settingsFaults = await contrastFaults(page);
    for (const fault of settingsFaults) t.diagnostic(fault);
    assert.deepEqual(settingsFaults, []);
    await shoot(page, 'settings-higher-contrast');

    await openHome(page);
    const homeFaults = await contrastFaults(page);
    for (const fault of homeFaults) t.diagnostic(fault);
    assert.deepEqual(homeFaults, []);
    await shoot(page, 'home-higher-contrast');

    // And off again, back to the default inks.
    await openSettings(page);
    await contrastSwitch(page).press('Space');
    assert.equal(await higherContrast(page), false);
    assert.equal(await hintInk(page, HintInk.default), HintInk.default);
    await page.waitForFunction(() => window.__fakeHost.preferences().higher_contrast_text === false);
    assert.deepEqual(await faults(), []);
  });

  it('kept from an earlier run, it is there from the start', TestTimeout, async () => {
    const { page } = await open({ preferences: { higher_contrast_text: true } });
    assert.equal(await higherContrast(page), true);
    await openSettings(page);
    assert.equal(await contrastSwitch(page).isChecked(), true);
    assert.equal(await hintInk(page, HintInk.higher), HintInk.higher);
  });

  it('a failed save says so, and the switch and the text stay as the host keeps them', TestTimeout, async () => {
    const { page } = await open({ answers: { save_preferences: { error: 'settings.json: Read-only file system' } } });
    await openSettings(page);
    await contrastSwitch(page).click();
    await page.getByRole('alert').filter({ hasText: "Couldn't save this choice: settings.json: Read-only file system. Higher contrast text stays off." }).waitFor();
    assert.equal(await contrastSwitch(page).isChecked(), false);
    assert.equal(await higherContrast(page), false);
    assert.equal(await hintInk(page, HintInk.default), HintInk.default);
    await shoot(page, 'settings-contrast-save-failed');
  });

  it('asked for by the desktop: taken and left with the desktop, the switch untouched, and every text reaches its contrast', TestTimeout, async (t) => {
    const { page } = await open();
    await homeFilled(page);
    await page.emulateMedia({ contrast: 'more' });
    await page.waitForFunction(() => document.documentElement.hasAttribute('data-higher-contrast'));
    const homeFaults = await contrastFaults(page);
    for (const fault of homeFaults) t.diagnostic(fault);
    assert.deepEqual(homeFaults, []);

    await openSettings(page);
    assert.equal(await contrastSwitch(page).isChecked(), false);
    await page.getByText('Your desktop asks for more contrast', { exact: false }).waitFor();
    await shoot(page, 'settings-desktop-asks');
    const settingsFaults = await contrastFaults(page);
    for (const fault of settingsFaults) t.diagnostic(fault);
    assert.deepEqual(settingsFaults, []);

    await page.emulateMedia({ contrast: 'no-preference' });
    await page.waitForFunction(() => !document.documentElement.hasAttribute('data-higher-contrast'));
    assert.equal(await hintInk(page, HintInk.default), HintInk.default);
    assert.deepEqual(await page.evaluate(() => window.__fakeHost.callsOf('save_preferences')), []);
  });
});
