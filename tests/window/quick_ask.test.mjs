// Ask from anywhere on an X11 desktop without a shortcut portal: `--ask` to a
// running program, the global keys grabbed on the root window, a question
// given on the first start, and keys another program holds, reported in
// Settings.
import { test, after, before } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { join } from 'node:path';
import { startProgram, startSession, waitFor, windowsNamed, withTimeout, writeReturningUserConfig, x } from './lib/harness.mjs';
import { startFakeMemoryService } from '../fixtures/fake-memory-service/server.mjs';

let fake;
let session;
let holder;
before(async () => {
  fake = await startFakeMemoryService({ port: 0, demo: true });
  writeReturningUserConfig(fake.url);
});
after(async () => {
  holder?.kill();
  await session?.close();
  await fake?.close();
});

const shownView = () => session.execute('return document.querySelector("main section")?.getAttribute("aria-label") ?? ""');
const focusedLabel = () => session.execute('return document.activeElement?.getAttribute("aria-label") ?? ""');
const answerFor = (question) =>
  waitFor(
    async () => {
      const echo = await session.execute('return [...document.querySelectorAll("[data-question-echo]")].at(-1)?.textContent ?? ""');
      const text = await session.execute('return [...document.querySelectorAll("[data-answer-text]")].at(-1)?.textContent ?? ""');
      return echo === question && text !== '' && text;
    },
    { timeout: 25000, what: `the answer to "${question}"` },
  );
const goHome = async () => {
  await session.click(await session.find('nav[aria-label="Views"] button[title^="Home ("]'));
  await waitFor(async () => (await shownView()) === 'Home', { what: 'Home' });
};
const quickAskStatus = () => session.executeAsync('window.__QUORIX_IPC__.invoke("quick_ask_status").then(arguments[0])');

test('a question given on the first start is asked once the page is up', async () => {
  session = await startSession({ args: ['--ask', 'Which projects need attention?'] });
  await answerFor('Which projects need attention?');
  assert.equal(await shownView(), 'Ask');
});

test('--ask with a question, to the running program, opens Ask and shows the answer', async () => {
  await goHome();
  const second = startProgram(undefined, { args: ['--ask', 'What happened', 'this week?'], cwd: '/' });
  const { code } = await withTimeout(second.exited, 5000, 'the second start to end');
  assert.equal(code, 0, second.stderr());
  const answer = await answerFor('What happened this week?');
  assert.ok(answer.length > 20, answer);
  const asked = fake.control.requests('ask').filter((request) => request.method === 'POST');
  assert.match(asked.at(-1).rawBody, /What happened this week\?/);
});

test('a burst of --ask starts while one is answered: every question is asked, in the order given', async () => {
  fake.control.set('ask', { delayMs: 300 });
  const questions = Array.from({ length: 6 }, (_, i) => `Burst question ${i + 1}?`);
  const before = fake.control.requests('ask').length;
  for (const question of questions) {
    const started = startProgram(undefined, { args: ['--ask', question] });
    assert.equal((await withTimeout(started.exited, 5000, 'a start to end')).code, 0, started.stderr());
  }
  await answerFor(questions.at(-1));
  const asked = fake.control.requests('ask').slice(before).map((request) => request.body?.query);
  assert.deepEqual(asked, questions);
  fake.control.clear('ask');
});

test('--ask alone opens Ask with the focus in its input', async () => {
  await goHome();
  const second = startProgram(undefined, { args: ['--ask'] });
  assert.equal((await withTimeout(second.exited, 5000, 'the second start to end')).code, 0);
  await waitFor(async () => (await shownView()) === 'Ask' && (await focusedLabel()) === 'Ask Quorix', {
    what: 'Ask with the focus in its input',
  });
});

test('the default keys are grabbed on the X11 root window and open Ask from another window', async () => {
  const status = await waitFor(async () => {
    const now = await quickAskStatus();
    return now.state !== 'pending' && now;
  }, { what: 'the keys to be registered' });
  assert.equal(status.state, 'grabbed', JSON.stringify(status));
  assert.equal(status.keys, 'Ctrl+Alt+Space');
  await goHome();
  await x('xdotool', 'key', '--clearmodifiers', 'ctrl+alt+space');
  await waitFor(async () => (await shownView()) === 'Ask' && (await focusedLabel()) === 'Ask Quorix', {
    what: 'Ask after the keys',
  });
});

test('keys another program holds are reported in Settings in plain words', async () => {
  // Another X client grabs Ctrl+Alt+J first. (Not an F key: the X server
  // keeps Ctrl+Alt+F1…F12 for itself.)
  holder = spawn('/usr/bin/python3', [join(import.meta.dirname, 'lib', 'grab_key.py'), 'j'], { stdio: ['ignore', 'pipe', 'inherit'] });
  await new Promise((resolve) => holder.stdout.once('data', resolve));

  await session.click(await session.find('nav[aria-label="Views"] button[title^="Settings ("]'));
  const field = await waitFor(() => session.find('#settings-quick-ask').catch(() => null), { what: 'the Quick ask field' });
  // The holder's grab keeps the real keys from reaching the window, so the
  // press is given to the field as the page would receive it.
  const press = (key, code) =>
    session.execute(
      `const field = document.getElementById('settings-quick-ask'); field.focus();
       field.dispatchEvent(new KeyboardEvent('keydown', { key: arguments[0], code: arguments[1], ctrlKey: true, altKey: true, bubbles: true }));`,
      key,
      code,
    );
  await press('j', 'KeyJ');
  const note = await waitFor(async () => {
    const text = await session.execute('return document.querySelector("[data-quick-ask-status]")?.textContent ?? ""');
    return /another program/.test(text) && text;
  }, { what: 'the taken keys reported' });
  assert.match(note, /Ctrl\+Alt\+J/);
  assert.equal((await quickAskStatus()).state, 'taken');

  // Free keys register again, pressed for real into the focused window.
  const [window] = await windowsNamed('Quorix Desktop');
  await x('xdotool', 'windowfocus', '--sync', window);
  await session.click(field);
  await x('xdotool', 'key', '--clearmodifiers', 'ctrl+alt+u');
  await waitFor(async () => (await quickAskStatus()).state === 'grabbed', { what: 'Ctrl+Alt+U to be grabbed' });
  assert.equal((await quickAskStatus()).keys, 'Ctrl+Alt+U');
});
