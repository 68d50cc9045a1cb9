// Why the memory service is offline, where the user looks: the titlebar's
// pill (its name and tooltip), Home's line and the Sources cards, for the
// failures a company network brings. The fake host answers every request as
// the host words each failure (src/outside/http_client.cpp); each screen is
// photographed at both window sizes and must not overflow.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { defaultRecord } from '../fakeHost.mjs';
import { openDocument, screenshot } from './lib/browser.mjs';
import { layoutFaults } from './lib/layout.mjs';
import { sharedPageSuite } from './lib/suite.mjs';

const TestTimeout = { timeout: 40_000 };
const Sizes = [
  { width: 1100, height: 720 },
  { width: 900, height: 600 },
];

const Failures = [
  ['an untrusted certificate', 'certificate', 'certificate not trusted'],
  ['a refused port', 'refused', 'connection refused'],
  ['an unknown host', 'unreachable', 'cannot find memory.invalid'],
  ['a silent service', 'timeout', 'no answer within 5 s'],
];

const shared = sharedPageSuite();

const pill = (page) => page.locator('header[data-quorix-drag-region] [role=status]');
const card = (page, label) => page.getByRole('listitem').filter({ has: page.getByRole('heading', { name: label, exact: true }) });

// Runs in the page: what sticks out of the titlebar, beside what sticks out of the view.
function titlebarFaults() {
  const bar = document.querySelector('header[data-quorix-drag-region]');
  const faults = [];
  if (bar.scrollWidth > bar.clientWidth) faults.push(`the titlebar overflows (${bar.scrollWidth} > ${bar.clientWidth})`);
  for (const element of bar.querySelectorAll('*')) {
    const box = element.getBoundingClientRect();
    if (box.width > 0 && box.right > window.innerWidth + 0.5) faults.push(`${element.tagName} "${element.textContent.slice(0, 30)}" ends past the window`);
  }
  return faults;
}

async function photograph(page, name) {
  for (const size of Sizes) {
    await page.setViewportSize(size);
    await page.evaluate(() => document.fonts.ready);
    await page.waitForTimeout(600);
    assert.deepEqual([...(await page.evaluate(layoutFaults)), ...(await page.evaluate(titlebarFaults))], [], `${name} at ${size.width}×${size.height}`);
    await screenshot(page, `${name}-${size.width}x${size.height}`);
  }
  await page.setViewportSize(Sizes[0]);
}

describe('offline, and why', () => {
  for (const [name, reason, message] of Failures) {
    it(`${name}: the pill says "Offline" and its name and tooltip why; so do Home and the Sources cards, with no Connect`, TestTimeout, async () => {
      const config = defaultRecord(shared.service.url, { onboarding_done: true, workspace_name: 'Brightwater Builders' });
      const document = await openDocument(shared.browser, shared.documentServer.url, {
        answers: { load_config: { value: config }, get_app_version: { value: '1.0.0' }, http_exchange: { value: { kind: 'failure', reason, message } } },
      });
      shared.opened.push(document);
      const { page, faults } = document;

      await page.waitForFunction(() => document.querySelector('header[data-quorix-drag-region] [role=status]')?.hasAttribute('title'));
      assert.deepEqual(
        await pill(page).evaluate((status) => [[...status.querySelectorAll('[aria-hidden=true]')].map((shown) => shown.textContent).join(''), status.getAttribute('aria-label'), status.title, status.getAttribute('aria-live')]),
        ['Offline', `Memory service offline — ${message}`, `Offline — ${message}`, 'polite'],
      );
      await page.getByRole('region', { name: 'Home', exact: true }).waitFor();
      assert.equal(await page.locator('[data-meta]').textContent(), `Memory service offline — ${message}. No figures yet.`);
      const slug = reason === 'unreachable' ? 'unknown-host' : reason;
      await photograph(page, `offline-${slug}-home`);

      await page.getByRole('button', { name: 'Sources', exact: true }).click();
      for (const label of ['Google Drive', 'Gmail']) {
        await card(page, label).locator('[data-unasked]').waitFor();
        assert.match(await card(page, label).textContent(), new RegExp(`Unknown.*Couldn't ask the memory service — ${message}\\.`));
        assert.deepEqual(await card(page, label).getByRole('button').allTextContents(), ['Try again']);
      }
      await photograph(page, `offline-${slug}-sources`);
      assert.deepEqual(await faults(), []);
    });
  }
});
