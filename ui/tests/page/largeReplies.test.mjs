// Replies far larger than the design imagines, from the fake memory service:
// a briefing of 300,000 items and an answer of several megabytes with
// 100,000 follow-ups. The page draws a page of each and keeps answering
// clicks once the reply is in.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { defaultRecord } from '../fakeHost.mjs';
import { openDocument } from './lib/browser.mjs';
import { sharedPageSuite } from './lib/suite.mjs';

const TestTimeout = { timeout: 90_000 };
// Generous for a busy machine: drawing every entry held the page for many seconds.
const AnswersWithinMs = 2_000;

const shared = sharedPageSuite();

async function open() {
  const config = defaultRecord(shared.service.url, { onboarding_done: true });
  const document = await openDocument(shared.browser, shared.documentServer.url, {
    answers: { load_config: { value: config }, get_app_version: { value: '1.0.0' } },
    preferences: { briefing_notifications: false },
  });
  shared.opened.push(document);
  return document;
}

/**
 * How long a click on `locator` takes to show its effect, which `done` waits
 * for in the page. The click is sent as an event, without Playwright's wait
 * for the card's entrance animation to end, so the time is the page's own.
 */
async function clickAnswered(page, locator, done) {
  const started = Date.now();
  await locator.dispatchEvent('click');
  await page.waitForFunction(done);
  return Date.now() - started;
}

describe('large replies', () => {
  it('a briefing of 300,000 items shows a page of them and answers a click at once', TestTimeout, async (t) => {
    const items = Array.from({ length: 300_000 }, (_, index) => `Item ${index + 1}`);
    // About 4.2 MB, under the host's 8 MB limit on a reply.
    shared.service.control.set('latestBriefing', { body: { sections: { what_happened: items, risks: items.slice(0, 1_000) } } });
    const { page, faults } = await open();
    await page.getByRole('button', { name: 'Briefing', exact: true }).click();
    await page.getByText('Item 1', { exact: true }).waitFor({ timeout: 30_000 });

    const panel = page.getByRole('tabpanel');
    assert.equal(await panel.getByRole('listitem').count(), 25);
    assert.equal(await panel.locator('[data-more-line] span').textContent(), 'and 299,975 more');
    const ms = await clickAnswered(page, page.getByRole('tab', { name: /Risks/ }), () =>
      document.querySelector('[role="tab"][aria-selected="true"]')?.textContent.startsWith('Risks'),
    );
    t.diagnostic(`the tab answered after ${ms} ms`);
    assert.ok(ms < AnswersWithinMs, `the tab answered after ${ms} ms`);
    assert.equal(await panel.getByRole('listitem').count(), 25);
    assert.deepEqual(await faults(), []);
  });

  it('an answer of 5 MB with 100,000 follow-ups shows its start and a handful, and answers a click at once', TestTimeout, async (t) => {
    shared.service.control.set('ask', {
      body: {
        answer: 'The programme slipped again this week.\n'.repeat(130_000),
        sources: [{ title: '\u202Eexe.TXT', source_system: 'google_drive', age: '2d ago' }],
        related: Array.from({ length: 100_000 }, (_, index) => `Related ${index}`),
        followups: Array.from({ length: 100_000 }, (_, index) => `Follow-up ${index}?`),
      },
    });
    const { page, faults } = await open();
    await page.getByRole('navigation', { name: 'Views' }).getByRole('button', { name: 'Ask', exact: true }).click();
    const input = page.getByRole('textbox', { name: 'Ask Quorix' });
    await input.fill('Why did it slip?');
    await input.press('Enter');
    const card = page.getByRole('article', { name: 'Answer' });
    await card.waitFor({ timeout: 30_000 });

    assert.equal(await card.locator('[data-followup]').count(), 4);
    assert.ok((await card.locator('[data-answer-text]').textContent()).length <= 20_000);
    const ms = await clickAnswered(page, card.getByRole('button', { name: 'Show 8 more follow-up questions' }), () => document.querySelectorAll('[data-followup]').length === 12);
    t.diagnostic(`"Show more" answered after ${ms} ms`);
    assert.ok(ms < AnswersWithinMs, `"Show more" answered after ${ms} ms`);

    // The citation's override is gone and its title sits in an isolated run.
    const title = card.locator('[data-source-row] bdi').first();
    assert.deepEqual(await title.evaluate((run) => [run.textContent, getComputedStyle(run).unicodeBidi]), ['exe.TXT', 'isolate']);
    assert.deepEqual(await faults(), []);
  });
});
