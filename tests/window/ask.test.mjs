// A question typed into the real window gets its cited answer from the
// memory service.
import { test, after, before } from 'node:test';
import assert from 'node:assert/strict';
import { startSession, waitFor, writeReturningUserConfig } from './lib/harness.mjs';
import { startFakeMemoryService } from '../fixtures/fake-memory-service/server.mjs';

let fake;
let session;
before(async () => {
  fake = await startFakeMemoryService({ port: 0, demo: true });
  writeReturningUserConfig(fake.url);
  session = await startSession();
});
after(async () => {
  await session?.close();
  await fake?.close();
});

test('Enter in the Ask input brings the answer with its sources', async () => {
  const askEntry = await waitFor(() => session.find('nav[aria-label="Views"] button[title^="Ask ("]').catch(() => null), {
    timeout: 15000,
    what: 'the sidebar',
  });
  await session.click(askEntry);
  const input = await waitFor(() => session.find('[aria-label="Ask Quorix"]').catch(() => null), { what: 'the Ask input' });
  await session.type(input, 'What needs my attention on our projects?\uE007');

  const answer = await waitFor(async () => {
    const text = await session.execute('return document.querySelector("[aria-label=Answer]")?.innerText ?? ""');
    return text.includes('Project Phoenix is 11 days behind') && text;
  }, { timeout: 20000, what: 'the answer card' });
  assert.match(answer, /Drawn from/i);
  const sources = await session.execute('return [...document.querySelectorAll("ul[aria-label=\'Drawn from\'] li")].map((li) => li.innerText)');
  assert.ok(sources.length >= 1 && sources.length <= 4, `shows up to four sources, got ${sources.length}`);
  assert.match(sources.join('\n'), /Project Phoenix — Programme v14\.xlsx/);
  const asked = fake.control.requests('ask').find((request) => request.method === 'POST');
  assert.match(asked.rawBody, /attention on our projects/);
});
