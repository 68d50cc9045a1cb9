// The built document in Chromium, with a fake host bridge injected into the
// page and the fake memory service on loopback.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { Endpoints } from '../../../tests/fixtures/fake-memory-service/server.mjs';
import { readProjectVersion } from '../../tools/projectVersion.mjs';
import { defaultRecord } from '../fakeHost.mjs';
import { openDocument, screenshot } from './lib/browser.mjs';
import { sharedPageSuite } from './lib/suite.mjs';

const DefaultTenant = '00000000-0000-0000-0000-000000000001';
const TestTimeout = { timeout: 30_000 };
// Unlike the build's own version, so the label shows which of the two it took.
const HostVersion = '1.4.2';
const BuildVersion = readProjectVersion();

const shared = sharedPageSuite();

/**
 * Opens the document with a host that answers load_config with `config` and
 * get_app_version with `appVersion` ('fail' fails either) and hands out
 * `configNotice`, and holds the load or the notice until the test releases
 * it when asked.
 */
async function open({ config, appVersion = HostVersion, configNotice, holdLoadConfig = false, holdNotice = false }, options) {
  const outcome = (value) => (value === 'fail' ? { error: 'the host could not answer' } : { value });
  const host = {
    answers: { load_config: outcome(config), get_app_version: outcome(appVersion) },
    configNotice,
    held: [...(holdLoadConfig ? ['load_config'] : []), ...(holdNotice ? ['take_config_notice'] : [])],
  };
  const document = await openDocument(shared.browser, shared.documentServer.url, host, options);
  shared.opened.push(document);
  return document;
}

const onboarded = (fields = {}) => defaultRecord(shared.service.url, { onboarding_done: true, ...fields });
const titlebar = (page) => page.locator('header[data-quorix-drag-region]');
const view = (page, name) => page.getByRole('region', { name, exact: true });
// The Sources view is named by its heading: one in onboarding, another in the working view.
const onboardingSources = (page) => view(page, "Where does your company's knowledge live?");
const workingSources = (page) => view(page, 'Sources');
const currentPage = (page) => page.locator('nav[aria-label="Views"] button[aria-current="page"]');
// The label of a sidebar entry's tooltip, without the keys that follow it.
const currentLabels = (page) => currentPage(page).evaluateAll((buttons) => buttons.map((b) => b.title.replace(/ \(.*\)$/, '')));

async function healthText(page, pattern) {
  const pill = titlebar(page).getByText(pattern);
  await pill.waitFor();
  return pill.textContent();
}

describe('boot and titlebar', () => {
  it('a first run shows the boot screen, then onboarding without a sidebar and "Connecting" until the probe ends', TestTimeout, async () => {
    shared.service.control.set('health', { delayMs: 'never' });
    const { page } = await open({ config: defaultRecord(shared.service.url), holdLoadConfig: true });

    await page.getByText('QUORIX', { exact: true }).waitFor();
    assert.equal(await titlebar(page).count(), 0);
    await screenshot(page, 'boot-screen');

    await page.evaluate(() => window.__fakeHost.release('load_config'));
    await onboardingSources(page).waitFor();
    // Onboarding's own form: skip and continue, not the working view's "Done".
    assert.equal(await onboardingSources(page).getByRole('button', { name: 'Skip for now' }).count(), 1);
    assert.equal(await onboardingSources(page).getByRole('button', { name: 'Done' }).count(), 0);
    assert.equal(await page.getByRole('navigation', { name: 'Views' }).count(), 0);
    await shared.service.control.waitForRequests('health', 1);
    assert.equal(await healthText(page, /^(Connecting|Offline|Online.*)$/), 'Connecting');
  });

  it('a service answering in 37 ms shows "Online · {latency}ms" with the measured value', TestTimeout, async () => {
    shared.service.control.set('health', { delayMs: 37 });
    const { page } = await open({ config: onboarded({ workspace_name: 'Acme Corp' }) });

    const text = await healthText(page, /^Online · \d+ms$/);
    const latency = Number(/(\d+)ms/.exec(text)[1]);
    assert.ok(latency >= 37 && latency < 2_000, `latency ${latency}`);
    assert.match(await titlebar(page).textContent(), /^Quorix Desktop·Acme Corp/);
    await page.evaluate(() => document.fonts.ready);
    await screenshot(page, 'main-screen');
  });

  for (const [name, override] of [
    ['status 500', { status: 500 }],
    ['a silent service', { delayMs: 'never' }],
  ]) {
    it(`${name} gives "Offline"`, TestTimeout, async () => {
      shared.service.control.set('health', override);
      const { page } = await open({ config: onboarded() });
      assert.equal(await healthText(page, /^(Offline|Online.*)$/), 'Offline');
    });
  }

  it("an empty workspace name shows no \"·\", and a failing get_app_version shows the build's own version", TestTimeout, async () => {
    const { page } = await open({ config: onboarded({ workspace_name: '' }), appVersion: 'fail' });
    await view(page, 'Home').waitFor();
    const text = await titlebar(page).textContent();
    // The pill, then what a screen reader is told of it, then the version.
    assert.match(text, new RegExp(`^Quorix Desktop(Connecting|Offline|Online · \\d+ms)Memory service (connecting|offline|online)v${BuildVersion.replaceAll('.', '\\.')}$`));
    assert.doesNotMatch(text, /·(?! \d)/);
  });

  it('holds its groups and the caption buttons side by side at 1100 and 900 px wide, a long workspace name giving way', TestTimeout, async () => {
    const longName = 'Pellmar Works Construction and Civil Engineering Holdings of the North West, Scotland and the Islands: Regional Office';
    const { page } = await open({ config: onboarded({ workspace_name: longName }) });
    await view(page, 'Home').waitFor();
    await titlebar(page).getByRole('button', { name: 'Close', exact: true }).waitFor();
    await page.evaluate(() => document.fonts.ready);
    for (const [width, height] of [
      [1100, 720],
      [900, 600],
    ]) {
      await page.setViewportSize({ width, height });
      // The bar's own children (the groups) in a row, none past the bar or over the next.
      const faults = await titlebar(page).evaluate((bar) => {
        const found = [];
        const edge = bar.getBoundingClientRect();
        const groups = [...bar.children].map((group) => group.getBoundingClientRect());
        groups.forEach((box, index) => {
          if (box.left < edge.left || box.right > edge.right) found.push(`group ${index} spans ${box.left}–${box.right} outside ${edge.left}–${edge.right}`);
          if (index > 0 && box.left < groups[index - 1].right) found.push(`group ${index} starts at ${box.left}, over the one ending at ${groups[index - 1].right}`);
        });
        const product = [...bar.querySelectorAll('span')].find((span) => span.textContent === 'Quorix Desktop');
        if (product.scrollWidth > product.clientWidth) found.push('the product name is cut');
        return found;
      });
      assert.deepEqual(faults, [], `at ${width}×${height}`);
      await screenshot(page, `titlebar-long-name-${width}x${height}`);
    }
    const name = titlebar(page).locator('[data-service-text]').locator('..');
    assert.ok(await name.evaluate((span) => span.scrollWidth > span.clientWidth && getComputedStyle(span).textOverflow === 'ellipsis'), 'the name ends in an ellipsis');
  });

  it('the version comes from the host, the titlebar is the drag region and nothing leaves loopback', TestTimeout, async () => {
    const { page, requests } = await open({ config: onboarded() });
    await titlebar(page).getByText(`v${HostVersion}`).waitFor();
    assert.equal(await titlebar(page).evaluate((bar) => getComputedStyle(bar).userSelect), 'none');

    await page.evaluate(() => document.fonts.ready);
    const loaded = await page.evaluate(() => [...document.fonts].filter((font) => font.status === 'loaded').map((font) => `${font.family} ${font.weight}`));
    assert.ok(loaded.includes('"DM Sans" 400') || loaded.includes('DM Sans 400'), loaded.join(', '));
    assert.deepEqual(requests.filter((url) => new URL(url).hostname !== '127.0.0.1'), []);
    assert.deepEqual(await page.evaluate(() => window.__policyViolations), []);
  });
});

describe('the document policy', () => {
  it("refuses the page's own requests to any other origin: they reach nothing, and the host sends them instead", TestTimeout, async () => {
    const { page, exchanges } = await open({ config: onboarded() });
    // The probe goes out through the host and finds the service.
    await healthText(page, /^Online · \d+ms$/);
    assert.ok(exchanges.some((args) => args.url === `${shared.service.url}/health`));

    const address = `${shared.service.url}/health?asked-by=page`;
    const outcome = await page.evaluate((url) => fetch(url).then(() => 'answered', (error) => `failed: ${error.name}`), address);
    assert.equal(outcome, 'failed: TypeError');
    await page.waitForFunction(() => window.__policyViolations.length > 0);
    assert.deepEqual(await page.evaluate(() => window.__policyViolations), [`connect-src ${address}`]);
    assert.deepEqual(shared.service.control.requests().filter((request) => request.rawQuery === 'asked-by=page'), []);
  });
});

describe('navigation', () => {
  // Not Ask: its view moves the focus to its input on open.
  it('a button shows the jade focus outline only when reached from the keyboard', TestTimeout, async () => {
    const { page } = await open({ config: onboarded() });
    const outline = () => page.evaluate(() => getComputedStyle(document.activeElement).outline);
    await page.getByRole('button', { name: 'Briefing', exact: true }).click();
    await view(page, 'Briefing').waitFor();
    assert.equal(await page.evaluate(() => document.activeElement.title), 'Briefing (Ctrl+3)');
    assert.match(await outline(), /none|0px/);
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.title), 'Sources (Ctrl+4)');
    assert.equal(await outline(), 'rgb(0, 223, 162) solid 2px');
  });

  it('sidebar presses change the view and mark the current page', TestTimeout, async () => {
    const { page } = await open({ config: onboarded() });
    await view(page, 'Home').waitFor();
    assert.deepEqual(await currentLabels(page), ['Home']);

    for (const [label, shown] of [
      ['Ask', view(page, 'Ask')],
      ['Briefing', view(page, 'Briefing')],
      ['Sources', workingSources(page)],
      ['Settings', view(page, 'Settings')],
      ['Home', view(page, 'Home')],
    ]) {
      await page.getByRole('button', { name: label, exact: true }).click();
      await shown.waitFor();
      assert.deepEqual(await currentLabels(page), [label]);
    }
  });

  it('tray events open Ask and Briefing, from onboarding too', TestTimeout, async () => {
    const { page } = await open({ config: defaultRecord(shared.service.url) });
    await onboardingSources(page).waitFor();
    await page.waitForFunction(() => window.__fakeHost.listenerCount('tray://briefing') === 1);

    await page.evaluate(() => window.__fakeHost.emit('tray://ask'));
    await view(page, 'Ask').waitFor();
    await page.getByRole('navigation', { name: 'Views' }).waitFor();
    await page.evaluate(() => window.__fakeHost.emit('tray://briefing'));
    await view(page, 'Briefing').waitFor();
    assert.deepEqual(await currentLabels(page), ['Briefing']);
  });

  it('the keys: Ctrl+1…5 switch views, Ctrl+K and "/" reach the Ask input, "/" stays a character in a field', TestTimeout, async () => {
    const { page } = await open({ config: onboarded() });
    await view(page, 'Home').waitFor();
    const askInput = page.getByRole('textbox', { name: 'Ask Quorix' });
    const focusedLabel = () => page.evaluate(() => document.activeElement?.getAttribute('aria-label') ?? document.activeElement?.id ?? '');

    for (const [keys, label, shown] of [
      ['Control+3', 'Briefing', view(page, 'Briefing')],
      ['Control+4', 'Sources', workingSources(page)],
      ['Control+5', 'Settings', view(page, 'Settings')],
      ['Control+1', 'Home', view(page, 'Home')],
      ['Control+2', 'Ask', view(page, 'Ask')],
    ]) {
      await page.keyboard.press(keys);
      await shown.waitFor();
      assert.deepEqual(await currentLabels(page), [label]);
    }

    await page.keyboard.press('Control+5');
    const name = page.locator('#settings-workspace-name');
    await name.click();
    await page.keyboard.type('a/b');
    assert.equal(await name.inputValue(), 'a/b', '"/" is typed in a text field');
    await page.keyboard.press('Control+K');
    await askInput.waitFor();
    assert.equal(await focusedLabel(), 'Ask Quorix');

    // Already in Ask, with the focus elsewhere: the key brings it back to the input.
    await page.getByRole('button', { name: 'View Morning Briefing' }).focus();
    await page.keyboard.press('/');
    await page.waitForFunction(() => document.activeElement?.getAttribute('aria-label') === 'Ask Quorix');
    assert.equal(await askInput.inputValue(), '', 'the "/" that moved the focus is not typed');
    assert.equal(
      await page.getByRole('navigation', { name: 'Views' }).getByRole('button', { name: 'Ask', exact: true }).getAttribute('title'),
      'Ask (Ctrl+2, Ctrl+K or /)',
    );
  });

  it('an ask request from the host opens Ask and asks its question; during onboarding it changes nothing', TestTimeout, async () => {
    const { page } = await open({ config: defaultRecord(shared.service.url) });
    await onboardingSources(page).waitFor();
    await page.waitForFunction(() => window.__fakeHost.listenerCount('quick-ask://ask') === 1);
    await page.evaluate(() => window.__fakeHost.emit('quick-ask://ask', { question: 'What happened this week?' }));
    await page.waitForTimeout(300);
    await onboardingSources(page).waitFor();

    const returning = await open({ config: onboarded() });
    await view(returning.page, 'Home').waitFor();
    await returning.page.waitForFunction(() => window.__fakeHost.listenerCount('quick-ask://ask') === 1);
    await returning.page.evaluate(() => window.__fakeHost.emit('quick-ask://ask', { question: 'What happened this week?' }));
    await view(returning.page, 'Ask').waitFor();
    // The question is in the input and went to the service.
    await returning.page.waitForFunction(() => document.querySelector('[aria-label="Ask Quorix"]')?.value === 'What happened this week?');
    const asked = () => shared.service.control.requests('ask').some((r) => r.method === 'POST' && r.body?.query === 'What happened this week?');
    for (let tries = 0; !asked() && tries < 100; tries++) await new Promise((resolve) => setTimeout(resolve, 100));
    assert.ok(asked(), 'the question went to the service');
  });

  it('"tray://sync" posts the Google Drive sync to the service', TestTimeout, async () => {
    const { page } = await open({ config: onboarded() });
    // Until the stored address is in force the listener posts to the default
    // one; the first probe goes out in the same pass that replaces it.
    await shared.service.control.waitForRequests('health', 1);
    await page.waitForFunction(() => window.__fakeHost.listenerCount('tray://sync') === 1);
    await page.evaluate(() => window.__fakeHost.emit('tray://sync'));
    // The page's preflight is recorded under the same endpoint.
    let sync;
    for (let count = 1; !sync; count++) sync = (await shared.service.control.waitForRequests('sync', count)).find((r) => r.method === 'POST');
    assert.equal(sync.path, '/connectors/google-drive/sync');
    assert.deepEqual(sync.body, { tenant_id: DefaultTenant });
  });
});

describe('notice of an unreadable configuration', () => {
  const Notice = {
    reason: 'config.json ends in the middle of a value (line 4, column 17)',
    kept_at: '/home/ada-lovelace/.config/com.quorixos.desktop/config.json.unreadable-2025-03-14T09-26-53Z',
  };

  // Runs in the page: what is wrong with the notice's layout, in words.
  function layoutFaults() {
    const faults = [];
    const root = document.documentElement;
    if (root.scrollWidth > root.clientWidth || root.scrollHeight > root.clientHeight) {
      faults.push(`the page is ${root.scrollWidth}×${root.scrollHeight} in a ${root.clientWidth}×${root.clientHeight} window`);
    }
    const card = document.querySelector('[role="status"]:not(header *) > div').getBoundingClientRect();
    if (card.left < 0 || card.top < 0 || card.right > innerWidth || card.bottom > innerHeight) faults.push('the notice reaches outside the window');
    for (const element of document.querySelectorAll('[role="status"]:not(header *) > div *')) {
      const box = element.getBoundingClientRect();
      if (box.left < card.left - 0.5 || box.right > card.right + 0.5 || box.bottom > card.bottom + 0.5) faults.push(`a ${element.tagName} sticks out of the notice`);
    }
    // The drag region stays whole: presses across the titlebar land on it.
    const bar = document.querySelector('header[data-quorix-drag-region]').getBoundingClientRect();
    if (card.top < bar.bottom) faults.push('the notice covers the titlebar');
    for (const x of [bar.left + 4, bar.width / 2, bar.right - 4]) {
      const hit = document.elementFromPoint(x, bar.top + bar.height / 2);
      if (!hit?.closest('header[data-quorix-drag-region]')) faults.push(`a press at x ${x} on the titlebar lands on ${hit?.tagName}`);
    }
    return faults;
  }

  it('shows over the first screen, is announced, fits the window, and closes with Escape', TestTimeout, async () => {
    const { page, faults } = await open({ config: onboarded(), configNotice: Notice, holdNotice: true });
    await view(page, 'Home').waitFor();
    // The live region is up, empty, before the notice comes, so its arrival is
    // announced. The titlebar's service status is the page's other one.
    const status = page.locator('[role="status"]:not(header *)');
    assert.equal(await status.textContent(), '');
    await page.evaluate(() => window.__fakeHost.release('take_config_notice'));
    await status.getByRole('heading', { name: 'Your earlier settings could not be read' }).waitFor();
    const text = await status.textContent();
    assert.ok(text.includes(Notice.reason) && text.includes(`A copy was kept at ${Notice.kept_at}.`), text);

    await page.evaluate(() => Promise.all([document.fonts.ready, ...document.querySelector('[role="status"]:not(header *) > div').getAnimations().map((a) => a.finished)]));
    for (const [width, height] of [
      [1100, 720],
      [900, 600],
    ]) {
      await page.setViewportSize({ width, height });
      assert.deepEqual(await page.evaluate(layoutFaults), [], `at ${width}×${height}`);
      await screenshot(page, `config-notice-${width}x${height}`);
    }

    // The title bar's caption buttons come first, then the notice, before the sidebar and the view.
    for (let stop = 0; stop < 4; stop++) await page.keyboard.press('Tab');
    assert.deepEqual(await page.evaluate(() => [document.activeElement.textContent, getComputedStyle(document.activeElement).outline]), [
      'Dismiss',
      'rgb(0, 223, 162) solid 2px',
    ]);
    await screenshot(page, 'config-notice-focused');
    await page.keyboard.press('Escape');
    await status.getByRole('heading').waitFor({ state: 'detached' });
    assert.equal(await status.textContent(), '');
    await view(page, 'Home').waitFor();
    assert.deepEqual(await page.evaluate(() => window.__fakeHost.callsOf('take_config_notice')), [{}]);
    assert.deepEqual(await faults(), []);
  });
});

describe('hostile services', () => {
  // The probe reads only the head, so for it the head is drip-fed too; the
  // sync, which has no time-out, meets a body that never finishes.
  const Drip = { dripMs: 300 };
  for (const [name, overrides] of [
    ['resets every connection', Object.fromEntries(Object.keys(Endpoints).map((endpoint) => [endpoint, { reset: 'before-reply' }]))],
    ['drip-feeds every reply', { ...Object.fromEntries(Object.keys(Endpoints).map((endpoint) => [endpoint, Drip])), health: { ...Drip, dripHead: true } }],
  ]) {
    it(`a service that ${name}: the shell boots, shows "Offline", survives a tray sync, and nothing goes unhandled`, TestTimeout, async () => {
      for (const [endpoint, override] of Object.entries(overrides)) shared.service.control.set(endpoint, override);
      const { page, faults } = await open({ config: onboarded() });
      await view(page, 'Home').waitFor();
      await page.waitForFunction(() => window.__fakeHost.listenerCount('tray://sync') === 1);
      await page.evaluate(() => window.__fakeHost.emit('tray://sync'));
      assert.equal(await healthText(page, /^(Offline|Online.*)$/), 'Offline');

      let sync;
      for (let count = 1; !sync; count++) sync = (await shared.service.control.waitForRequests('sync', count)).find((r) => r.method === 'POST');
      // Time for a failure to surface as an error, had it not been handled.
      await new Promise((resolve) => setTimeout(resolve, 500));
      await view(page, 'Home').waitFor();
      assert.equal(await page.getByRole('navigation', { name: 'Views' }).count(), 1);
      assert.equal(await healthText(page, /^(Offline|Online.*)$/), 'Offline');
      assert.deepEqual(await faults(), []);
      await screenshot(page, `hostile-service-${name.split(' ')[0]}`);
    });
  }
});

describe('motion', () => {
  // Runs in the page: whether the spinner's keyframe animation runs, and the
  // sizes the pulsing status dots took over 600 ms (a timer steps them).
  async function motion() {
    const spinner = [...document.querySelectorAll('span')].find((span) => getComputedStyle(span).animationName === 'spin');
    const sizes = new Set();
    for (let sample = 0; sample < 12; sample++) {
      for (const dot of document.querySelectorAll('span[aria-hidden="true"]')) if (dot.style.transform) sizes.add(dot.style.transform);
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    return { spin: spinner ? spinner.getAnimations().map((animation) => animation.playState) : null, pulse: sizes.size > 1 };
  }

  for (const [reducedMotion, expected] of [
    ['no-preference', { spin: ['running'], pulse: true }],
    ['reduce', { spin: [], pulse: false }],
  ]) {
    it(`with reduced motion "${reducedMotion}" the spinner and the status dot ${expected.pulse ? 'run' : 'stop'}`, TestTimeout, async () => {
      // A sync that never ends keeps its spinner; the titlebar's dot pulses once online.
      shared.service.control.setConnector('google-drive', { connected: true });
      shared.service.control.set('sync', { delayMs: 'never' });
      const { page } = await open({ config: defaultRecord(shared.service.url) }, { reducedMotion });
      await onboardingSources(page).getByRole('button', { name: '↻ Sync now' }).click();
      await onboardingSources(page).getByRole('button', { name: 'Syncing…' }).waitFor();
      await healthText(page, /^Online · \d+ms$/);
      let seen;
      for (let attempt = 0; attempt < 5; attempt++) {
        seen = await page.evaluate(motion);
        if (JSON.stringify(seen) === JSON.stringify(expected)) break;
      }
      assert.deepEqual(seen, expected);
    });
  }
});
