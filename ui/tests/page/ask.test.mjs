// The Ask view in the built document, in Chromium, against the fake memory
// service on loopback. The host's stand-in sends requests for the AI
// provider's fixed host to the fake's stand-in for /v1/messages, so nothing
// leaves the machine.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import AxeBuilder from '@axe-core/playwright';
import { defaultRecord } from '../fakeHost.mjs';
import { openDocument, screenshot } from './lib/browser.mjs';
import { sharedPageSuite } from './lib/suite.mjs';

const TestTimeout = { timeout: 45_000 };
const ProviderOrigin = 'https://api.anthropic.com';
const ProviderMessages = `${ProviderOrigin}/v1/messages`;
const Key = 'sk-ant-page-test-7f3a';
const Jade = 'rgb(0, 223, 162)';
const Gold = 'rgb(240, 168, 74)';

const shared = sharedPageSuite();

/** Opens the document on the Ask view, onboarded, with the given configuration fields and window size. */
async function openAsk(fields = {}, viewport = { width: 1100, height: 720 }) {
  const config = defaultRecord(shared.service.url, { onboarding_done: true, workspace_name: 'Acme Build', ...fields });
  const document = await openDocument(
    shared.browser,
    shared.documentServer.url,
    { answers: { load_config: { value: config }, get_app_version: { value: '1.0.0' } } },
    { rewrite: { [ProviderOrigin]: shared.service.url } },
  );
  shared.opened.push(document);
  const { page } = document;
  await page.setViewportSize(viewport);
  await page.getByRole('navigation', { name: 'Views' }).getByRole('button', { name: 'Ask', exact: true }).click();
  await askView(page).waitFor();
  return document;
}

const askView = (page) => page.getByRole('region', { name: 'Ask', exact: true });
const input = (page) => page.getByRole('textbox', { name: 'Ask Quorix' });
// The finished answer: the one still being written is "Answer being written".
const answerCard = (page) => page.getByRole('article', { name: 'Answer', exact: true });
const card = (page, name) => page.locator(`[data-card="${name}"]`);

async function ask(page, question) {
  await input(page).fill(question);
  await input(page).press('Enter');
}

/** The meters shown, as {label: [text, colour]}. */
function meters(page) {
  return answerCard(page)
    .locator('[data-meter]')
    .evaluateAll((all) =>
      Object.fromEntries(
        all.map((meter) => {
          const value = meter.querySelector('[data-meter-value]');
          return [meter.dataset.meter, [value.textContent, getComputedStyle(value).color]];
        }),
      ),
    );
}

/** Serious and critical findings, colour contrast apart: the palette's own contrast is reported, not changed here. */
async function axeFindings(page) {
  const results = await new AxeBuilder({ page }).disableRules(['color-contrast']).analyze();
  return results.violations.filter((violation) => ['serious', 'critical'].includes(violation.impact)).map((violation) => `${violation.id}: ${violation.nodes.map((node) => node.target.join(' ')).join(', ')}`);
}

/** Waits for the entrance animations to end, so a screenshot shows the settled screen. */
function settled(page) {
  return page.evaluate(() => Promise.all(document.getAnimations().filter((animation) => animation.effect.getComputedTiming().endTime !== Infinity).map((animation) => animation.finished)).then(() => null));
}

/** Elements of the view that stick out of the window or of their own card. */
function overflows(page) {
  return askView(page).evaluate((view) => {
    const width = document.documentElement.clientWidth;
    const found = [];
    for (const element of view.querySelectorAll('*')) {
      const box = element.getBoundingClientRect();
      if (box.width === 0) continue;
      if (box.right > width + 0.5 || box.left < -0.5) found.push(`${element.tagName} ${element.textContent.slice(0, 40)} out of the window`);
      if (element.scrollWidth > element.clientWidth + 1 && getComputedStyle(element).overflowX !== 'hidden') {
        found.push(`${element.tagName} ${element.textContent.slice(0, 40)} overflows`);
      }
    }
    return found;
  });
}

const Sources = Array.from({ length: 6 }, (_, index) => ({ title: `Source ${index + 1}.pdf`, source_system: index === 1 ? 'gmail' : 'google_drive', age: `${index + 1}d ago` }));

describe('answers from the memory service', () => {
  it('a cited answer shows its first four sources, meters, scope, related context and follow-ups', TestTimeout, async () => {
    shared.service.control.set('ask', {
      body: {
        answer: 'Phoenix is 11 days behind its programme.',
        sources: Sources,
        confidence: 0.93,
        freshness_score: 0.97,
        access_level: 'Manager',
        related: ['Steel late twice'],
        followups: ['Why is Phoenix behind?', 'Who approves overtime?'],
      },
    });
    const { page, faults } = await openAsk();
    assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-label')), 'Ask Quorix');
    await ask(page, '  Which projects need attention?  ');
    await answerCard(page).waitFor();

    const [request] = shared.service.control.requests('ask');
    assert.deepEqual(request.body, { tenant_id: '00000000-0000-0000-0000-000000000001', query: 'Which projects need attention?', synthesize: true });
    assert.equal(await page.getByRole('heading', { level: 1 }).textContent(), "Here's what your company knows.");
    assert.equal(await answerCard(page).locator('[data-question-echo]').textContent(), 'Which projects need attention?');
    const rows = answerCard(page).locator('[data-source-row]');
    assert.deepEqual(await rows.allTextContents(), ['Source 1.pdf1d ago', 'Source 2.pdf2d ago', 'Source 3.pdf3d ago', 'Source 4.pdf4d ago']);
    assert.deepEqual(await rows.locator('[data-source-type]').evaluateAll((dots) => dots.map((dot) => getComputedStyle(dot).backgroundColor)), [
      'rgb(91, 156, 246)',
      'rgb(240, 96, 112)',
      'rgb(91, 156, 246)',
      'rgb(91, 156, 246)',
    ]);
    assert.deepEqual(await meters(page), { Confidence: ['93%', Jade], Freshness: ['97%', Jade] });
    assert.match(await answerCard(page).locator('[data-access-scope]').textContent(), /^Access scopeManagerOnly content you're permitted to see$/);
    assert.equal(await answerCard(page).getByRole('list', { name: 'Related context' }).textContent(), '↗ Steel late twice');
    assert.equal(await page.getByText(/Every answer is drawn from your own documents/).count(), 0);

    // A follow-up asks its own text, answered below the first in one thread.
    await answerCard(page).getByRole('button', { name: 'Who approves overtime?' }).click();
    await answerCard(page).nth(1).waitFor();
    assert.deepEqual(await answerCard(page).locator('[data-question-echo]').allTextContents(), ['Which projects need attention?', 'Who approves overtime?']);
    assert.equal(await input(page).inputValue(), 'Who approves overtime?');
    await settled(page);
    await screenshot(page, 'ask-answer-1100');
    assert.deepEqual(await overflows(page), []);
    assert.deepEqual(await axeFindings(page), []);
    assert.deepEqual(await faults(), []);
  });

  for (const [name, scores, expected] of [
    ['confidence 0.87 is gold', { confidence: 0.87, freshness_score: 0.895 }, { Confidence: ['87%', Gold], Freshness: ['90%', Jade] }],
    ['confidence 0.875 rounds up to a jade 88', { confidence: 0.875, freshness_score: 0.89 }, { Confidence: ['88%', Jade], Freshness: ['89%', Gold] }],
    ['a reply without scores shows no meter and no scope', {}, {}],
  ]) {
    it(name, TestTimeout, async () => {
      shared.service.control.set('ask', { body: { answer: 'An answer.', ...scores } });
      const { page } = await openAsk();
      await ask(page, 'How are we doing?');
      await answerCard(page).waitFor();
      assert.deepEqual(await meters(page), expected);
      assert.equal(await answerCard(page).locator('[data-access-scope]').count(), 0);
      assert.equal(await answerCard(page).getByText('Drawn from', { exact: true }).count(), 0);
    });
  }

  it('markup in a reply is shown as text, never run', TestTimeout, async () => {
    const markup = '<img src=x onerror="window.__ran=1"><b>bold</b><script>window.__ran=2</script>';
    shared.service.control.set('ask', { body: { answer: markup, sources: [{ title: '<i>title</i>' }], related: ['<u>r</u>'], followups: ['<a href="x">f</a>'] } });
    const { page, faults } = await openAsk();
    await ask(page, 'Anything odd?');
    await answerCard(page).waitFor();
    assert.equal(await answerCard(page).locator('[data-answer-text]').textContent(), markup);
    assert.equal(await answerCard(page).locator('img, b, script, i, u, a').count(), 0);
    assert.equal(await answerCard(page).getByRole('button', { name: '<a href="x">f</a>' }).count(), 1);
    assert.equal(await page.evaluate(() => window.__ran), undefined);
    assert.deepEqual(await faults(), []);
  });

  it('at 900 × 600 nothing overflows, and the keyboard asks a suggestion', TestTimeout, async () => {
    shared.service.control.set('ask', { body: { answer: 'Short.', sources: Sources, confidence: 0.9, freshness_score: 0.9, access_level: 'Employee', followups: ['A longer follow-up question that has to wrap?'] } });
    const { page } = await openAsk({}, { width: 900, height: 600 });
    await settled(page);
    await screenshot(page, 'ask-idle-900');
    const suggestion = page.getByRole('button', { name: 'What decisions are waiting on me?' });
    await suggestion.focus();
    await page.keyboard.press('Tab');
    await page.keyboard.press('Shift+Tab');
    assert.equal(await suggestion.evaluate((button) => getComputedStyle(button).outline), `${Jade} solid 2px`);
    await page.keyboard.press('Space');
    await answerCard(page).waitFor();
    assert.equal(shared.service.control.requests('ask')[0].body.query, 'What decisions are waiting on me?');
    await settled(page);
    await screenshot(page, 'ask-answer-900');
    assert.deepEqual(await overflows(page), []);

    // Too narrow for both columns, the rail drops below the answer.
    await page.setViewportSize({ width: 700, height: 600 });
    await page.locator('[data-layout="stacked"]').waitFor();
    const [answerBox, railBox] = await Promise.all([answerCard(page).boundingBox(), page.getByRole('complementary', { name: 'Ask suggestions and memory status' }).boundingBox()]);
    assert.ok(railBox.y >= answerBox.y + answerBox.height, `rail at ${railBox.y}, answer ends at ${answerBox.y + answerBox.height}`);
    assert.deepEqual(await overflows(page), []);
    await askView(page).evaluate((view) => view.parentElement.scrollTo(0, view.scrollHeight));
    await screenshot(page, 'ask-stacked-700');
  });
});

describe('the fallback', () => {
  it('a provider answer carries its notice and no citations, meters or scope', TestTimeout, async () => {
    shared.service.control.set('ask', { body: { answer: '', synthesized_answer: '' } });
    const { page, requests, exchanges } = await openAsk({ anthropic_key: Key });
    await ask(page, 'How should we price a retainer?');
    await answerCard(page).waitFor();

    const [sent] = shared.service.control.requests('providerMessages');
    assert.equal(sent.headers['x-api-key'], Key);
    // The host was asked to send it; the page itself sent nothing to the provider.
    assert.deepEqual(exchanges.filter((args) => args.url.startsWith(ProviderOrigin)).map((args) => [args.url, args.method]), [[ProviderMessages, 'POST']]);
    assert.deepEqual(requests.filter((url) => url.startsWith(ProviderOrigin)), []);
    assert.match(await answerCard(page).getByRole('note').textContent(), /comes from Anthropic, not from your company's documents/);
    assert.match(await answerCard(page).locator('[data-answer-text]').textContent(), /general guidance only: How should we price a retainer\?$/);
    assert.equal(await answerCard(page).getByText('Drawn from', { exact: true }).count(), 0);
    assert.deepEqual(await meters(page), {});
    assert.equal(await answerCard(page).locator('[data-access-scope]').count(), 0);
    assert.equal(await answerCard(page).getByRole('list', { name: 'Related context' }).count(), 1);
    assert.equal(await answerCard(page).getByRole('button', { name: 'Can you connect the source that holds this?' }).count(), 1);
    assert.equal(await page.getByText(Key).count(), 0);
    await settled(page);
    await screenshot(page, 'ask-provider-1100');
    assert.deepEqual(await axeFindings(page), []);
  });

  it('without a key the "nokey" card leads to Settings', TestTimeout, async () => {
    shared.service.control.set('ask', { status: 503 });
    const { page } = await openAsk();
    await ask(page, 'What happened this week?');
    await card(page, 'nokey').waitFor();
    assert.match(await card(page, 'nokey').textContent(), /^One step left — connect your AI/);
    assert.equal(shared.service.control.requests('providerMessages').length, 0);
    assert.equal(await page.locator('[data-turn-key]').count(), 0);
    await settled(page);
    await screenshot(page, 'ask-nokey-1100');
    assert.deepEqual(await axeFindings(page), []);
    await card(page, 'nokey').getByRole('button', { name: 'Open Settings' }).click();
    await page.locator('nav[aria-label="Views"] button[aria-current="page"][title^="Settings ("]').waitFor();
  });

  for (const [name, setUp, heading, text] of [
    [
      'a failed service names its address',
      () => {
        shared.service.control.set('ask', { status: 500 });
        shared.service.control.set('providerMessages', { status: 529 });
      },
      "Quorix can't reach your memory service",
      () => `The connection to ${shared.service.url} isn't responding.`,
    ],
    [
      'a connection reset by the service, and an overloaded provider',
      () => {
        shared.service.control.set('ask', { reset: 'before-reply' });
        shared.service.control.set('providerMessages', { status: 529 });
      },
      "Quorix can't reach your memory service",
      () => 'Your AI provider gave no answer either: your AI provider is overloaded or unavailable (HTTP 529).',
    ],
    [
      'a service without an answer and a refused key says the key was refused',
      () => {
        shared.service.control.set('ask', { body: { answer: '' } });
        shared.service.control.set('providerMessages', { status: 401, body: { type: 'error', error: { type: 'authentication_error', message: 'invalid x-api-key' } } });
      },
      "Your AI provider didn't answer",
      () => 'Your AI provider refused your Anthropic key (HTTP 401).',
    ],
  ]) {
    it(`the "offline" card: ${name}`, TestTimeout, async () => {
      setUp();
      const { page } = await openAsk({ anthropic_key: Key });
      await ask(page, 'What are our biggest risks right now?');
      await card(page, 'offline').waitFor();
      const shown = await card(page, 'offline').textContent();
      assert.ok(shown.startsWith(heading), shown);
      assert.ok(shown.includes(text()), shown);
      assert.ok(!shown.includes(Key));
      await settled(page);
      await screenshot(page, `ask-offline-${name.split(' ').slice(0, 3).join('-')}`);
      assert.deepEqual(await axeFindings(page), []);

      // "Try again" runs the whole sequence again, service first.
      shared.service.control.reset();
      shared.service.control.set('ask', { body: { answer: 'Back again.' } });
      await card(page, 'offline').getByRole('button', { name: 'Try again' }).click();
      await answerCard(page).waitFor();
      assert.equal(shared.service.control.requests('ask')[0].body.query, 'What are our biggest risks right now?');
    });
  }
});

describe('copying an answer', () => {
  const Answer = { answer: 'Phoenix is 11 days behind its programme.', sources: Sources.slice(0, 2), confidence: 0.93 };
  const Copied = 'Phoenix is 11 days behind its programme.\n\nDrawn from:\nSource 1.pdf\nSource 2.pdf';

  async function answered() {
    shared.service.control.set('ask', { body: Answer });
    const opened = await openAsk();
    const { page } = opened;
    await page.context().grantPermissions(['clipboard-read', 'clipboard-write'], { origin: new URL(shared.documentServer.url).origin });
    await ask(page, 'Which projects need attention?');
    await answerCard(page).waitFor();
    return opened;
  }
  const clipboard = (page) => page.evaluate(() => (window.__clipboard ?? navigator.clipboard).readText());
  const copyStatus = (page) => answerCard(page).getByRole('status');

  it('"Copy" puts the answer and its sources on the clipboard, and says so', TestTimeout, async () => {
    const { page, faults } = await answered();
    await answerCard(page).getByRole('button', { name: 'Copy answer' }).click();
    await copyStatus(page).getByText('Copied', { exact: true }).waitFor();
    assert.equal(await clipboard(page), Copied);
    await settled(page);
    await screenshot(page, 'ask-copied');
    assert.deepEqual(await axeFindings(page), []);
    assert.deepEqual(await faults(), []);
  });

  it('without the clipboard API, the copy goes through a selection and the focus stays', TestTimeout, async () => {
    const { page } = await answered();
    // As in a web view that offers no clipboard API to the program's own scheme.
    await page.evaluate(() => {
      window.__clipboard = navigator.clipboard;
      Object.defineProperty(Navigator.prototype, 'clipboard', { get: () => undefined, configurable: true });
    });
    const button = answerCard(page).getByRole('button', { name: 'Copy answer' });
    await button.focus();
    await page.keyboard.press('Enter');
    await copyStatus(page).getByText('Copied', { exact: true }).waitFor();
    assert.equal(await clipboard(page), Copied);
    assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-label')), 'Copy answer');
    assert.equal(await page.locator('textarea').count(), 0);
  });

  it('Ctrl+C on the card copies the whole answer; on a selection inside it, only the selection', TestTimeout, async () => {
    const { page } = await answered();
    await answerCard(page).focus();
    await page.keyboard.press('Control+c');
    await copyStatus(page).getByText('Copied', { exact: true }).waitFor();
    assert.equal(await clipboard(page), Copied);

    await answerCard(page).locator('[data-answer-text]').selectText();
    await page.keyboard.press('Control+c');
    await page.waitForFunction(() => navigator.clipboard.readText().then((text) => text === 'Phoenix is 11 days behind its programme.'));
  });
});
