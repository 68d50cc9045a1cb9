// Choosing who answers when the memory cannot, in the built document, in
// Chromium: the choice made from the keyboard in Settings and saved, then a
// question the memory has no answer to goes to that provider alone, and the
// answer, or the failure, names it. The host's stand-in sends the providers'
// fixed hosts to the fake service's stand-ins; a server of one's own is the
// fake service itself.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import AxeBuilder from '@axe-core/playwright';
import { defaultRecord } from '../fakeHost.mjs';
import { openDocument, screenshot } from './lib/browser.mjs';
import { layoutFaults } from './lib/layout.mjs';
import { sharedPageSuite } from './lib/suite.mjs';

const TestTimeout = { timeout: 45_000 };
const AnthropicOrigin = 'https://api.anthropic.com';
const OpenAiOrigin = 'https://api.openai.com';
const AnthropicKey = 'sk-ant-page-7f3a';
const OpenAiKey = 'sk-open-page-91c2';

const shared = sharedPageSuite();

async function openOnSettings(fields = {}) {
  const config = defaultRecord(shared.service.url, { onboarding_done: true, workspace_name: 'Acme Build', anthropic_key: AnthropicKey, openai_key: OpenAiKey, ...fields });
  const document = await openDocument(
    shared.browser,
    shared.documentServer.url,
    { answers: { load_config: { value: config }, get_app_version: { value: '1.0.0' } } },
    { rewrite: { [AnthropicOrigin]: shared.service.url, [OpenAiOrigin]: shared.service.url } },
  );
  shared.opened.push(document);
  await sidebarEntry(document.page, 'Settings').click();
  await region(document.page, 'Settings').waitFor();
  return document;
}

const region = (page, name) => page.getByRole('region', { name, exact: true });
const sidebarEntry = (page, name) => page.getByRole('navigation', { name: 'Views' }).getByRole('button', { name, exact: true });
const choices = (page) => region(page, 'AI Provider').getByRole('radiogroup', { name: 'Who answers' });
// The finished answer: the one still being written is "Answer being written".
const answerCard = (page) => page.getByRole('article', { name: 'Answer', exact: true });
const offlineCard = (page) => page.locator('[data-card="offline"]');

async function ask(page, question) {
  const input = page.getByRole('textbox', { name: 'Ask Quorix' });
  await input.fill(question);
  await input.press('Enter');
}

const Providers = [
  {
    name: 'Anthropic',
    id: 'anthropic',
    from: 'openai',
    keys: ['ArrowLeft'],
    endpoint: 'providerMessages',
    url: () => `${AnthropicOrigin}/v1/messages`,
    key: AnthropicKey,
    keyHeader: ['x-api-key', AnthropicKey],
    notice: 'This answer comes from Anthropic, not from your company',
    refusal: [401, 'Your AI provider refused your Anthropic key (HTTP 401).'],
  },
  {
    name: 'OpenAI',
    id: 'openai',
    from: 'anthropic',
    keys: ['ArrowRight'],
    endpoint: 'providerChatCompletions',
    url: () => `${OpenAiOrigin}/v1/chat/completions`,
    key: OpenAiKey,
    keyHeader: ['Authorization', `Bearer ${OpenAiKey}`],
    notice: 'This answer comes from OpenAI, not from your company',
    refusal: [401, 'Your AI provider refused your OpenAI key (HTTP 401).'],
  },
  {
    name: 'Your own server',
    id: 'local',
    from: 'openai',
    keys: ['ArrowRight'],
    endpoint: 'providerChatCompletions',
    url: () => `${shared.service.url}/v1/chat/completions`,
    key: null,
    keyHeader: null,
    notice: 'This answer comes from your own server (llama3.1), not from your company',
    refusal: [404, 'Your own AI server turned the request down (HTTP 404).'],
  },
];

describe('the AI provider, chosen and saved in Settings', () => {
  for (const provider of Providers) {
    it(`${provider.name} answers, is named, and is the only one asked`, TestTimeout, async () => {
      const { page, exchanges, requests, faults } = await openOnSettings({ ai_provider: provider.from });
      // Arrow keys move a radio group's choice, from the one saved.
      await choices(page).getByRole('radio', { checked: true }).focus();
      for (const key of provider.keys) await page.keyboard.press(key);
      assert.equal(await choices(page).getByRole('radio', { name: provider.name }).isChecked(), true);
      if (provider.name === 'Your own server') {
        await page.getByLabel('Server address').fill(`${shared.service.url}/v1/`);
        await page.getByLabel('Model name').fill('llama3.1');
      }
      await page.getByRole('button', { name: 'Save changes' }).click();
      await page.locator('[data-shown]').getByText('✓ Saved').waitFor();
      const [{ config }] = await page.evaluate(() => window.__fakeHost.callsOf('save_config'));
      assert.deepEqual(
        [config.ai_provider, config.anthropic_key, config.openai_key],
        [provider.id, AnthropicKey, OpenAiKey],
      );

      shared.service.control.set('ask', { body: { answer: '' } });
      await sidebarEntry(page, 'Ask').click();
      await ask(page, 'How should we price a retainer?');
      await answerCard(page).waitFor();
      assert.match(await answerCard(page).getByRole('note').textContent(), new RegExp(provider.notice.replace(/[()]/g, '\\$&')));
      // Any provider's request, wherever it went: only the chosen one's.
      const toProviders = exchanges.filter(({ url }) => url.startsWith(AnthropicOrigin) || url.startsWith(OpenAiOrigin) || /\/(chat\/completions|messages)$/.test(url));
      assert.deepEqual(
        toProviders.map((args) => [args.url, args.method]),
        [[provider.url(), 'POST']],
      );
      const [sent] = toProviders;
      if (provider.keyHeader) assert.equal(Object.fromEntries(sent.headers)[provider.keyHeader[0]], provider.keyHeader[1]);
      // No key goes where it does not belong.
      for (const key of [AnthropicKey, OpenAiKey].filter((key) => key !== provider.key)) assert.ok(!JSON.stringify(sent).includes(key), key);
      assert.equal(shared.service.control.requests(provider.endpoint).length, 1);
      assert.deepEqual(requests.filter((url) => !url.startsWith(shared.documentServer.url)), []);
      await screenshot(page, `ask-provider-${provider.id}`);

      // A refusal names the provider's own failure.
      shared.service.control.set(provider.endpoint, { status: provider.refusal[0] });
      await ask(page, 'And a second one?');
      await offlineCard(page).waitFor();
      assert.ok((await offlineCard(page).textContent()).includes(provider.refusal[1]));
      assert.deepEqual(await faults(), []);
    });
  }

  it("a server of one's own in a Fully Local workspace: no key field, a fault said for a bad address, axe clean, nothing sticks out", TestTimeout, async () => {
    const { page } = await openOnSettings({ deployment_mode: 'local' });
    const section = region(page, 'AI Provider');
    await section.getByText(/This workspace is Fully Local, but a question your memory cannot answer goes to Anthropic/).waitFor();
    await choices(page).getByRole('radio', { name: 'Your own server' }).click();
    assert.equal(await section.getByText(/This workspace is Fully Local/).count(), 0);
    assert.equal(await section.locator('input[type="password"]').count(), 0);
    await page.getByLabel('Server address').fill('localhost:11434');
    await section.getByText('Use an http:// or https:// address, without a user name, password or query.').waitFor();
    assert.equal(await page.getByLabel('Server address').getAttribute('aria-invalid'), 'true');
    await page.evaluate(() => document.fonts.ready);

    const results = await new AxeBuilder({ page }).disableRules(['color-contrast']).analyze();
    const serious = results.violations.filter((violation) => ['serious', 'critical'].includes(violation.impact));
    assert.deepEqual(serious.map((violation) => `${violation.id}: ${violation.nodes.map((node) => node.target).join(', ')}`), []);
    for (const [width, height] of [
      [1100, 720],
      [900, 600],
    ]) {
      await page.setViewportSize({ width, height });
      assert.deepEqual(await page.evaluate(layoutFaults), [], `at ${width}×${height}`);
    }
    await section.scrollIntoViewIfNeeded();
    await screenshot(page, 'settings-ai-provider-local');
  });
});
