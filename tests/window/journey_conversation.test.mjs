// Journey: a conversation in the real window. The user asks the memory,
// follows up twice (the memory has no answer, so the user's own AI server
// answers, streamed), stops the second provider answer half way, restarts
// and finds the thread as it was, finds the first answer again by a word
// from a new conversation, exports it through the desktop's save dialog,
// reads the morning's briefing with the service stopped, and clears the
// history from Settings. Every step is photographed at 1100 × 720 and
// 900 × 600 into build/journeys/conversation/.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { configFile, returningUserConfig, startSession, waitFor, windowsNamed, x } from './lib/harness.mjs';
import { ask, openFromSidebar, pageTroubles, press, screenshots, text, typeInto, waitForText, watchPage } from './lib/journey.mjs';
import { startFakeMemoryService } from '../fixtures/fake-memory-service/server.mjs';

const First = 'What needs my attention on our projects?';
const FollowUp = 'Which supplier is behind on steel deliveries?';
const Stopped = 'How should we plan the next quarter?';
const historyFile = join(process.env.XDG_DATA_HOME, 'com.quorixos.desktop', 'history.sqlite3');
const exported = join(process.env.HOME, 'phoenix-conversation.md');

let fake;
let session;
const shots = screenshots('conversation');

async function start() {
  session = await startSession();
  await watchPage(session);
}

before(async () => {
  fake = await startFakeMemoryService({ port: 0, dataSet: 'demo' });
  // The AI that answers when the memory cannot: a server of the user's own
  // (the fake's Chat Completions stand-in), which asks no key.
  mkdirSync(dirname(configFile), { recursive: true });
  writeFileSync(
    configFile,
    JSON.stringify({
      ...returningUserConfig(fake.url, { workspace_name: 'Brightwater Builders' }),
      quorix_ai_provider: { provider: 'local', address: `${fake.url}/v1`, model: 'llama3.1' },
    }),
  );
  await start();
});
after(async () => {
  await session?.close();
  await fake?.close();
});

const turns = () =>
  session.execute(`return [...document.querySelectorAll('[data-thread] [data-turn-key]')].map((turn) => ({
    question: turn.querySelector('[data-question-echo]')?.textContent ?? '',
    origin: turn.querySelector('[data-origin-label]')?.textContent ?? '',
    ending: turn.querySelector('[data-ending]')?.textContent ?? '',
    text: turn.querySelector('[data-answer-text]')?.textContent ?? '',
  }))`);
const heading = () => text(session, 'section[aria-label=Ask] h1');
const providerRequests = () => fake.control.requests('providerChatCompletions');

test('ask, follow up twice, stop a streamed answer; the thread survives a restart', async () => {
  await openFromSidebar(session, 'Ask');
  await ask(session, First);
  await waitForText(session, /Project Phoenix is 11 days behind/, { selector: '[aria-label=Answer]', timeout: 20000 });
  assert.match(await heading(), /Here's what your company knows\./);

  // The memory has no answer now: the user's own server answers, streamed,
  // and is told the conversation so far.
  fake.control.set('ask', { status: 503 });
  await ask(session, FollowUp);
  await waitFor(async () => (await turns()).at(-1)?.text.includes('general guidance only'), { timeout: 20000, what: 'the streamed answer' });
  await waitFor(async () => !(await session.execute('return !!document.querySelector("[data-streaming-answer]")')), { what: 'the stream to end' });
  assert.match(await heading(), /suggests\./, 'the heading claims no company knowledge over the server\'s answer');
  assert.doesNotMatch(await heading(), /your company knows/);
  const told = providerRequests().at(-1).body;
  assert.equal(told.stream, true);
  const earlier = told.messages.filter((message) => message.role !== 'system');
  assert.equal(earlier[0].content, First);
  assert.match(earlier[1].content, /Project Phoenix is 11 days behind/);
  assert.equal(earlier.at(-1).content, FollowUp);
  await shots.shoot(session, 'thread-of-two');

  // A slow stream: the first words show before the reply ends, and Stop
  // closes the connection and keeps them, marked as stopped.
  fake.control.set('providerChatCompletions', { streamPieceMs: 250 });
  await ask(session, Stopped);
  const partial = await waitFor(
    async () => {
      const shown = await session.execute('return document.querySelector("[data-streaming-answer] [data-answer-text]")?.textContent ?? ""');
      return shown.length > 0 && shown;
    },
    { timeout: 15000, what: 'the first streamed words' },
  );
  assert.ok(!partial.includes(Stopped), 'words are shown before the whole reply has arrived');
  await session.click(await session.find('[data-streaming-answer] [data-stop]'));
  await waitFor(() => providerRequests().at(-1).state === 'abandoned', { what: 'the fake to see the connection close' });
  const stopped = await waitFor(async () => {
    const last = (await turns()).at(-1);
    return last?.question === Stopped && /Stopped/.test(last.ending) && last;
  }, { what: 'the stopped answer' });
  assert.ok(stopped.text.length > 0 && !stopped.text.includes(Stopped), `keeps what arrived: ${stopped.text}`);
  fake.control.clear('providerChatCompletions');
  fake.control.clear('ask');
  await shots.shoot(session, 'stopped');

  const before = await turns();
  assert.deepEqual(before.map((turn) => turn.question), [First, FollowUp, Stopped]);

  await session.close();
  await start();
  await openFromSidebar(session, 'Ask');
  const restored = await waitFor(async () => {
    const shown = await turns();
    return shown.length === 3 && shown;
  }, { timeout: 15000, what: 'the thread after the restart' });
  assert.deepEqual(restored.map(({ question, origin, ending }) => ({ question, origin, ending })), before.map(({ question, origin, ending }) => ({ question, origin, ending })));
  assert.match(restored[0].text, /Project Phoenix is 11 days behind/);
});

test('a new conversation, the first answer found by a word, exported through the save dialog', async () => {
  await press(session, 'New conversation');
  await waitFor(async () => (await turns()).length === 0, { what: 'an empty thread' });

  const search = await session.find('[aria-label="Search history"]');
  await session.type(search, 'Phoenix');
  const hit = await waitFor(() => session.find('[data-history-hit]').catch(() => null), { what: 'a search hit' });
  assert.match(await text(session, '[data-history-hit]'), /Phoenix/);
  await shots.shoot(session, 'search');
  await session.click(hit);
  await waitFor(async () => (await turns()).length === 3, { what: 'the conversation opened from the hit' });
  // Emptied as a user would (Ctrl+A, Backspace), so the rows come back.
  await session.type(search, '\uE009a\uE000\uE003');
  await waitFor(() => session.find('[data-history-row]').catch(() => null), { what: 'the history rows' });

  // The row's actions: Export opens the desktop's save dialog.
  await session.execute(`document.querySelector('[data-history-row] button[aria-label^="Actions for"]').click()`);
  await press(session, 'Export');
  const title = 'Export conversation';
  const [dialog] = await waitFor(() => windowsNamed(title).then((ids) => ids.length > 0 && ids), { timeout: 15000, what: 'the save dialog' });
  await x('xdotool', 'windowfocus', '--sync', dialog);
  await x('xdotool', 'key', 'ctrl+a');
  await x('xdotool', 'type', '--delay', '5', exported);
  await x('xdotool', 'key', 'Return');
  await waitFor(() => existsSync(exported), { timeout: 15000, what: 'the exported file' }).catch(async (error) => {
    await x('import', '-window', 'root', join(shots.folder, 'save-dialog.png')).catch(() => {});
    throw error;
  });
  const markdown = readFileSync(exported, 'utf8');
  for (const question of [First, FollowUp, Stopped]) assert.ok(markdown.includes(question), `the export holds "${question}"`);
  assert.match(markdown, /Project Phoenix is 11 days behind/);
  await waitForText(session, /phoenix-conversation\.md/, { selector: '[aria-label=History]', what: 'where the export went' });
});

test('an answer in Markdown reads as formatted text, raw HTML as text', async () => {
  const answer = [
    '**Next steps:** chase the two overdue invoices.',
    '',
    '| Invoice | Client | Days overdue | Amount |',
    '|---|---|---:|---:|',
    '| INV-2291 | Northgate Clinic | 45 | £18,400.00 |',
    '| INV-2307 | Harbour View Residences Management Company | 12 | £6,250.00 |',
    '',
    '1. Call Northgate\'s accounts team',
    '2. Send the reminder in `templates/overdue-reminder-second-notice.docx`',
    '',
    '```',
    'SELECT invoice, client, days_overdue FROM receivables WHERE days_overdue > 30 ORDER BY days_overdue DESC;',
    '```',
    '',
    'See [the receivables report](https://example.com/reports/receivables) <script>alert(1)</script>',
  ].join('\n');
  fake.control.set('ask', { body: { answer, sources: [{ title: 'Receivables June.xlsx', type: 'sheet', date: '1d ago' }], confidence: 0.9 } });
  await press(session, 'New conversation');
  await ask(session, 'Which invoices are overdue?');
  await waitForText(session, /Next steps:/, { selector: '[aria-label=Answer]', timeout: 20000 });
  const shown = await session.execute(`const card = [...document.querySelectorAll('[aria-label=Answer] [data-answer-text]')].at(-1);
    return { strong: card.querySelector('strong')?.textContent, cells: card.querySelectorAll('table td').length, items: card.querySelectorAll('ol li').length,
             code: card.querySelector('pre')?.textContent ?? '', scripts: card.querySelectorAll('script').length, text: card.textContent,
             link: card.querySelector('a')?.getAttribute('href') };`);
  fake.control.clear('ask');
  assert.equal(shown.strong, 'Next steps:');
  assert.equal(shown.cells, 8);
  assert.equal(shown.items, 2);
  assert.match(shown.code, /SELECT invoice/);
  assert.equal(shown.scripts, 0);
  assert.match(shown.text, /<script>alert\(1\)<\/script>/, 'raw HTML shows as text');
  assert.equal(shown.link, 'https://example.com/reports/receivables');
  await shots.shoot(session, 'markdown');
});

test('the morning\'s briefing reads with the service stopped; Clear history leaves nothing in the file', async () => {
  await openFromSidebar(session, 'Briefing');
  await waitFor(async () => {
    const meta = await text(session, 'section[aria-label=Briefing] [data-meta]');
    return meta !== '' && !meta.includes('sample data') && meta;
  }, { timeout: 20000, what: 'the service\'s briefing' });
  const read = await text(session, 'section[aria-label=Briefing]');

  await fake.close();
  fake = null;
  await openFromSidebar(session, 'Ask');
  await openFromSidebar(session, 'Briefing');
  const offline = await waitForText(session, /From \d{1,2}:\d{2}( [AP]M)? today — the memory service is offline now/, {
    selector: 'section[aria-label=Briefing]',
    timeout: 20000,
  });
  assert.doesNotMatch(offline, /sample data/);
  const firstHeading = read.split('\n').find((line) => line.trim().length > 20);
  assert.ok(offline.includes(firstHeading), `shows the briefing read before (${firstHeading})`);
  await shots.shoot(session, 'briefing-offline');

  assert.equal(statSync(historyFile).mode & 0o777, 0o600);
  assert.ok(readFileSync(historyFile).includes('Project Phoenix'), 'the history was kept in the file');
  await openFromSidebar(session, 'Settings');
  await press(session, 'Clear history…', { anywhere: true });
  await press(session, 'Clear history', { anywhere: true });
  await waitForText(session, /History cleared/, { what: 'Settings to say the history was cleared' });
  for (const words of ['Project Phoenix', 'steel deliveries', 'next quarter', 'general guidance']) {
    assert.ok(!readFileSync(historyFile).includes(words), `"${words}" is gone from the file`);
  }
  const troubles = await pageTroubles(session);
  assert.deepEqual([...troubles.rejections, ...troubles.errors], [], 'no unhandled promise rejection, no page error');
  assert.deepEqual(shots.faults, []);
});
