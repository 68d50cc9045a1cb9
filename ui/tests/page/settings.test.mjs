// The Settings view in the built document: the form, its save and a failed
// one, the service test against the fake memory service, keys, sources and
// the reset, by keyboard too, checked with axe at both window sizes.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { AxeBuilder } from '@axe-core/playwright';
import { defaultRecord } from '../fakeHost.mjs';
import { openDocument, screenshot } from './lib/browser.mjs';
import { layoutFaults } from './lib/layout.mjs';
import { sharedPageSuite } from './lib/suite.mjs';

const TestTimeout = { timeout: 30_000 };
// Nothing listens here: a request to it fails at once.
const DeadAddress = 'http://127.0.0.1:9';

const shared = sharedPageSuite();

/** Opens the document on Settings with a host that loaded `fields` over an onboarded record. */
async function openSettings(fields = {}, { saveConfig = { value: null }, answers = {} } = {}) {
  const config = defaultRecord(shared.service.url, { onboarding_done: true, ...fields });
  const document = await openDocument(shared.browser, shared.documentServer.url, {
    answers: { load_config: { value: config }, get_app_version: { value: '1.0.0' }, save_config: saveConfig, ...answers },
  });
  shared.opened.push(document);
  await document.page.getByRole('button', { name: 'Settings', exact: true }).click();
  await view(document.page).waitFor();
  return document;
}

const view = (page) => page.getByRole('region', { name: 'Settings', exact: true });
const bar = (page) => page.locator('[data-shown]');
const barState = (page) =>
  bar(page).evaluate((element) => ({
    shown: element.dataset.shown,
    visibility: getComputedStyle(element).visibility,
    text: element.querySelector('[role="status"]').textContent,
  }));

describe('form and save', () => {
  it('no bar on opening; a keystroke brings "Unsaved changes"; a save keeps every field and shows "✓ Saved" for 2.5 s', TestTimeout, async () => {
    const { page, faults } = await openSettings({ workspace_name: 'Acme', anthropic_key: 'sk-ant-kept', tenant_id: 'tenant-7' });
    assert.deepEqual(await barState(page), { shown: 'false', visibility: 'hidden', text: 'Unsaved changes' });

    await page.getByLabel('Workspace name').fill('Pellmar Works');
    assert.deepEqual(await barState(page), { shown: 'true', visibility: 'visible', text: 'Unsaved changes' });
    await page.getByRole('button', { name: 'Save changes' }).click();
    await bar(page).getByText('✓ Saved').waitFor();
    assert.equal(await bar(page).getByRole('button').count(), 0);

    const [{ config }] = await page.evaluate(() => window.__fakeHost.callsOf('save_config'));
    assert.deepEqual(
      [config.workspace_name, config.anthropic_key, config.openai_key, config.api_url, config.deployment_mode, config.tenant_id, config.onboarding_done],
      ['Pellmar Works', 'sk-ant-kept', '', shared.service.url, 'cloud', 'tenant-7', true],
    );
    const savedAt = Date.now();
    await page.waitForFunction(() => document.querySelector('[data-shown]').dataset.shown === 'false', null, { timeout: 5_000 });
    const elapsed = Date.now() - savedAt;
    assert.ok(elapsed > 1_500 && elapsed < 4_000, `the bar left after ${elapsed} ms`);
    await page.waitForFunction(() => getComputedStyle(document.querySelector('[data-shown]')).visibility === 'hidden');
    assert.deepEqual(await faults(), []);
  });

  it("a failed save says so in rose tones with the host's reason and the form stays dirty", TestTimeout, async () => {
    const reason = 'could not write config.json: No space left on device';
    const { page } = await openSettings({}, { saveConfig: { error: reason } });
    await page.getByLabel('Workspace name').fill('Acme');
    await page.getByRole('button', { name: 'Save changes' }).click();
    await bar(page).getByText(`Save failed: ${reason}`).waitFor();
    assert.equal(await bar(page).evaluate((element) => getComputedStyle(element).borderColor), 'rgba(240, 96, 112, 0.25)');
    assert.equal(await bar(page).getByText(`Save failed: ${reason}`).evaluate((element) => getComputedStyle(element).color), 'rgb(240, 96, 112)');
    await bar(page).getByRole('button', { name: 'Save changes' }).waitFor();
    // A while later the bar still says so: no "✓ Saved" ever came.
    await page.waitForTimeout(3_000);
    assert.equal((await barState(page)).shown, 'true');
    assert.equal(await page.getByText('✓ Saved').count(), 0);
    await screenshot(page, 'settings-save-failed');
  });
});

describe('service test', () => {
  const Hostile = '<img src=x onerror="window.__injected = true">';
  for (const [name, override, tone, message] of [
    ['a 503', { status: 503 }, 'error', 'Service responded with 503'],
    ['a version of 1.4.2', { body: { status: 'ok', version: '1.4.2' } }, 'ok', 'Connected — service 1.4.2'],
    ['an empty JSON object', { body: {} }, 'ok', 'Connected — service ready'],
    ['a 2xx body that is not JSON', { rawBody: 'OK' }, 'error', "Couldn't reach this address. Is the service running?"],
    ['markup in the version', { body: { version: Hostile } }, 'ok', `Connected — service ${Hostile}`],
  ]) {
    it(`${name} shows "${message}"`, TestTimeout, async () => {
      shared.service.control.set('health', override);
      // The stored address is dead: the test must use the one typed, unsaved.
      const { page } = await openSettings({ api_url: DeadAddress });
      await page.getByLabel('Service address').fill(shared.service.url);
      await page.getByRole('button', { name: 'Test' }).click();
      const line = view(page).locator('[data-tone]');
      await line.waitFor();
      assert.deepEqual(await line.evaluate((element) => [element.dataset.tone, element.textContent, getComputedStyle(element).color]), [
        tone,
        message,
        tone === 'ok' ? 'rgb(0, 223, 162)' : 'rgb(240, 96, 112)',
      ]);
      assert.equal((await shared.service.control.requests('health')).filter((request) => request.method === 'GET').length, 1);
      assert.equal(await page.evaluate(() => window.__injected ?? false), false);
      if (name === 'a 503') await screenshot(page, 'settings-test-503');
    });
  }
});

describe('keys, sources and the reset', () => {
  it("keys are masked until revealed, the chosen provider's alone shown, each kept", TestTimeout, async () => {
    const { page } = await openSettings({ anthropic_key: 'sk-ant-secret', openai_key: 'sk-open' });
    const shown = () => view(page).locator('#settings-anthropic-key, #settings-openai-key').evaluateAll((inputs) => inputs.map((input) => [input.id, input.type, input.value]));
    assert.deepEqual(await shown(), [['settings-anthropic-key', 'password', 'sk-ant-secret']]);
    await page.getByRole('button', { name: 'Reveal keys' }).click();
    assert.deepEqual(await shown(), [['settings-anthropic-key', 'text', 'sk-ant-secret']]);
    await page.getByRole('radio', { name: 'OpenAI' }).check();
    assert.deepEqual(await shown(), [['settings-openai-key', 'text', 'sk-open']]);
    await page.getByRole('button', { name: 'Hide keys' }).click();
    assert.deepEqual(await shown(), [['settings-openai-key', 'password', 'sk-open']]);
  });

  it('"Manage sources →" opens the sources; "Reset Quorix Desktop" resets at the first click', TestTimeout, async () => {
    const { page } = await openSettings();
    const nav = page.getByRole('navigation', { name: 'Views' });
    await page.getByRole('button', { name: 'Manage sources →' }).click();
    await nav.locator('button[aria-current="page"][title^="Sources ("]').waitFor();
    await page.getByRole('button', { name: 'Settings', exact: true }).click();
    await page.getByRole('button', { name: 'Reset Quorix Desktop' }).click();
    // The mode chooser is an onboarding view: the sidebar goes.
    await nav.waitFor({ state: 'detached' });
    await view(page).waitFor({ state: 'detached' });
    assert.deepEqual(await page.evaluate(() => window.__fakeHost.callsOf('reset_config')), [{}]);
  });
});

describe('keyboard, accessibility and layout', () => {
  it('chips and buttons work from the keyboard with the jade focus ring', TestTimeout, async () => {
    const { page } = await openSettings();
    await page.getByLabel('Workspace name').focus();
    await page.keyboard.press('Tab');
    const focused = () => page.evaluate(() => [document.activeElement.textContent, getComputedStyle(document.activeElement).outline]);
    assert.deepEqual(await focused(), ['Quorix CloudManaged for you', 'rgb(0, 223, 162) solid 2px']);
    await page.keyboard.press('Tab');
    await page.keyboard.press('Space');
    assert.equal(await page.getByRole('button', { name: /Private Workspace/ }).getAttribute('aria-pressed'), 'true');
    await page.getByRole('button', { name: 'Reveal keys' }).focus();
    await page.keyboard.press('Enter');
    await page.getByRole('button', { name: 'Hide keys' }).waitFor();
    // The bar came up with the chip; Tab reaches its button.
    await page.getByRole('button', { name: 'Reset Quorix Desktop' }).focus();
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.textContent), 'Save changes');
  });

  it('the connection check runs from the keyboard, shows its steps, copies its report, and fits at 1100×720 and 900×600', TestTimeout, async (t) => {
    const service = 'https://memory.pellmar-works.example';
    const steps = [
      { name: 'Address', ok: true, detail: `${service} (asks GET ${service}/health)` },
      { name: 'Proxy', ok: true, detail: 'http://proxy.pellmar.internal:3128 (with a user name), from the environment (http_proxy, https_proxy, all_proxy)' },
      { name: 'Name lookup', ok: true, detail: 'the proxy proxy.pellmar.internal: 10.20.0.8' },
      { name: 'Connection', ok: true, detail: 'connected to the proxy at 10.20.0.8 port 3128 in 4 ms, which opened the way to memory.pellmar-works.example' },
      {
        name: 'TLS',
        ok: false,
        detail:
          'not trusted: unknown issuer: issued by an authority this system does not trust — TLSv1.3; subject CN = memory.pellmar-works.example; issuer CN = Pellmar Works Root CA; valid until 2027-06-30 23:59 UTC',
      },
      { name: 'GET /health', ok: null, detail: 'not reached' },
    ];
    const { page } = await openSettings({ api_url: service, anthropic_key: 'sk-ant-never-in-a-report' }, { answers: { check_connection: { value: steps } } });
    await page.getByRole('button', { name: 'Test' }).focus();
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-label')), 'Check connection');
    await page.keyboard.press('Enter');
    await page.getByRole('list', { name: 'Connection check' }).waitFor();
    assert.deepEqual(await page.evaluate(() => window.__fakeHost.callsOf('check_connection')), [{ saved: true }]);
    await page.getByRole('button', { name: 'Copy report' }).focus();
    await page.keyboard.press('Enter');
    await page.getByText(/Report copied|Couldn't copy/).waitFor();
    await page.evaluate(() => document.fonts.ready);
    await page.waitForTimeout(500);

    const results = await new AxeBuilder({ page }).include('#settings-api-url').include('ol').analyze();
    const serious = results.violations.filter((violation) => ['serious', 'critical'].includes(violation.impact));
    for (const node of serious.filter((violation) => violation.id === 'color-contrast').flatMap((violation) => violation.nodes)) {
      t.diagnostic(`contrast: ${node.target.join(' ')} — ${node.any[0]?.message}`);
    }
    assert.deepEqual(serious.filter((violation) => violation.id !== 'color-contrast').map((violation) => violation.id), []);
    for (const [width, height] of [
      [1100, 720],
      [900, 600],
    ]) {
      await page.setViewportSize({ width, height });
      assert.deepEqual(await page.evaluate(layoutFaults), [], `at ${width}×${height}`);
      await page.getByLabel('Service address').evaluate((input) => input.scrollIntoView({ block: 'start' }));
      await screenshot(page, `settings-connection-check-${width}x${height}`);
    }
  });

  it('axe finds no serious or critical fault other than palette contrast, and nothing sticks out at 1100×720 or 900×600', TestTimeout, async (t) => {
    shared.service.control.set('health', { status: 503 });
    const { page } = await openSettings({ workspace_name: 'Pellmar Works' }, { saveConfig: { error: 'the disk is full' } });
    await page.getByLabel('Workspace name').fill('Pellmar Works Ltd');
    await page.getByRole('button', { name: 'Test' }).click();
    await view(page).locator('[data-tone]').waitFor();
    await page.evaluate(() => document.fonts.ready);
    await page.waitForTimeout(500);

    const results = await new AxeBuilder({ page }).analyze();
    const serious = results.violations.filter((violation) => ['serious', 'critical'].includes(violation.impact));
    const contrast = serious.filter((violation) => violation.id === 'color-contrast');
    for (const node of contrast.flatMap((violation) => violation.nodes)) t.diagnostic(`contrast: ${node.target.join(' ')} — ${node.any[0]?.message}`);
    assert.deepEqual(serious.filter((violation) => violation.id !== 'color-contrast').map((violation) => `${violation.id}: ${violation.nodes.map((node) => node.target).join(', ')}`), []);

    for (const [width, height] of [
      [1100, 720],
      [900, 600],
    ]) {
      await page.setViewportSize({ width, height });
      assert.deepEqual(await page.evaluate(layoutFaults), [], `at ${width}×${height}`);
      await screenshot(page, `settings-${width}x${height}`);
    }
    await page.getByRole('button', { name: 'Save changes' }).click();
    await bar(page).getByText('Save failed: the disk is full').waitFor();
    await page.locator('main').evaluate((main) => main.scrollTo(0, main.scrollHeight));
    await screenshot(page, 'settings-900x600-bottom');
  });
});
