// Copying an answer in the real window reaches the X CLIPBOARD, where any
// other program pastes from: "Copy" and Ctrl+C on the card put the answer
// and what it was drawn from there as plain text; Ctrl+C on words selected
// inside it puts only those words there.
import { test, after, before } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { startSession, waitFor, windowsNamed, writeReturningUserConfig, x } from './lib/harness.mjs';
import { startFakeMemoryService } from '../fixtures/fake-memory-service/server.mjs';

const run = promisify(execFile);

// Characters that markup would escape, a dash and an accent that only
// survive as UTF-8, and a line break inside the answer.
const Reply = {
  answer:
    'Phoenix is 11 days behind its programme: two late steel deliveries <b>and</b> a "recovery" plan\n' +
    'that needs weekend working & overtime — approved by the café meeting.',
  sources: [
    { title: 'Project Phoenix — Programme v14.xlsx', source_system: 'google_drive', age: '1d ago' },
    { title: 'RE: Phoenix steel delivery <slipping> again', source_system: 'gmail', age: '2d ago' },
  ],
  confidence: 0.87,
  freshness_score: 0.95,
  access_level: 'Manager',
  related: ['The recovery plan needs approval for weekend overtime.'],
  followups: ['Who approves weekend overtime?'],
};
const Question = 'Why is Phoenix behind?';
// The answer as text, then its sources one a line: nothing else of the card
// (the question, the meters, ages, related context, follow-ups, "Copy").
const WholeAnswer = [Reply.answer, '', 'Drawn from:', ...Reply.sources.map((source) => source.title)].join('\n');
const Selected = '11 days behind its programme';

let fake;
let session;
let windowId;

/** The X CLIPBOARD as another program reads it: owner, offered targets, UTF-8 text. */
async function readClipboard(...args) {
  const { stdout } = await run('/usr/bin/python3', [join(import.meta.dirname, 'lib', 'read_clipboard.py'), ...args], {
    env: process.env,
    timeout: 10000,
  });
  return JSON.parse(stdout);
}

/** Empties the clipboard, so what is there afterwards was put there by the step under test. */
async function clearClipboard() {
  assert.deepEqual(await readClipboard('--clear'), { cleared: true });
  assert.equal((await readClipboard()).owner, 0);
}

/** The clipboard once it holds text, within a few seconds. */
function clipboardOnceFilled() {
  return waitFor(async () => {
    const clipboard = await readClipboard();
    return clipboard.text !== null && clipboard;
  }, { timeout: 5000, interval: 150, what: 'text on the X CLIPBOARD' });
}

/** A key press from the keyboard, into the program's window. */
async function press(keys) {
  await x('xdotool', 'windowfocus', '--sync', windowId);
  await x('xdotool', 'key', '--clearmodifiers', keys);
}

before(async () => {
  fake = await startFakeMemoryService({ port: 0, demo: true });
  fake.control.set('ask', { body: Reply });
  writeReturningUserConfig(fake.url);
  session = await startSession();
  [windowId] = await waitFor(async () => {
    const ids = await windowsNamed('Quorix Desktop');
    return ids.length && ids;
  }, { timeout: 30000, what: 'the window' });

  const askEntry = await waitFor(() => session.find('nav[aria-label="Views"] button[title^="Ask ("]').catch(() => null), {
    timeout: 15000,
    what: 'the sidebar',
  });
  await session.click(askEntry);
  const input = await waitFor(() => session.find('[aria-label="Ask Quorix"]').catch(() => null), { what: 'the Ask input' });
  await session.type(input, `${Question}\uE007`);
  await waitFor(
    () => session.execute('return document.querySelector("[aria-label=Answer] [data-answer-text]")?.textContent ?? ""').then((text) => text === Reply.answer),
    { timeout: 20000, what: 'the cited answer' },
  );
});

after(async () => {
  await session?.close();
  await fake?.close();
});

test('"Copy" puts the answer and its sources on the X clipboard as plain text, and the card says "Copied"', async (t) => {
  await clearClipboard();
  await session.click(await session.find('[aria-label="Answer"] button[aria-label="Copy answer"]'));

  const clipboard = await clipboardOnceFilled();
  t.diagnostic(`offered: ${clipboard.targets.join(' ')}`);
  assert.equal(clipboard.text, WholeAnswer);
  // Offered as text only: a paste into a rich editor brings no page styling.
  assert.ok(clipboard.targets.includes('UTF8_STRING'), clipboard.targets.join(' '));
  assert.ok(!clipboard.targets.some((target) => /html/i.test(target)), clipboard.targets.join(' '));
  await waitFor(
    () => session.execute('const s = document.querySelector("[aria-label=Answer] [role=status]"); return s && s.dataset.copyState + ":" + s.textContent;').then((said) => said === 'copied:Copied'),
    { timeout: 3000, what: 'the card to say "Copied"' },
  );
});

test('Ctrl+C copies the whole answer when the card has the focus, and only the selected words when some are selected', async (t) => {
  const focusCard = () =>
    session.execute(`
      const card = document.querySelector('[aria-label="Answer"]');
      document.getSelection().removeAllRanges();
      card.focus();
      return document.activeElement === card;
    `);
  const selectWords = (words) =>
    session.execute(
      `
      // The answer's text node holding the words, however the paragraph wraps it.
      const walker = document.createTreeWalker(document.querySelector('[aria-label="Answer"] [data-answer-text]'), NodeFilter.SHOW_TEXT);
      let text = walker.nextNode();
      while (text && !text.data.includes(arguments[0])) text = walker.nextNode();
      const start = text.data.indexOf(arguments[0]);
      const range = document.createRange();
      range.setStart(text, start);
      range.setEnd(text, start + arguments[0].length);
      const selection = document.getSelection();
      selection.removeAllRanges();
      selection.addRange(range);
      return selection.toString();
    `,
      words,
    );

  const cases = [
    { what: 'the focused card, nothing selected', prepare: async () => {}, expected: WholeAnswer, plainOnly: true },
    { what: 'words selected inside the answer', prepare: () => selectWords(Selected).then((shown) => assert.equal(shown, Selected)), expected: Selected },
  ];
  for (const { what, prepare, expected, plainOnly } of cases) {
    assert.equal(await focusCard(), true, `${what}: the card takes the focus`);
    await prepare();
    await clearClipboard();
    await press('ctrl+c');
    const clipboard = await clipboardOnceFilled();
    t.diagnostic(`${what}: offered ${clipboard.targets.join(' ')}`);
    assert.equal(clipboard.text, expected, what);
    if (plainOnly) assert.ok(!clipboard.targets.some((target) => /html/i.test(target)), `${what}: ${clipboard.targets.join(' ')}`);
  }
});
