// The Quick ask keys through the desktop portal, where the session offers
// its GlobalShortcuts (a stand-in portal here): the program binds them with
// the keys it prefers, and a press the desktop reports opens Ask.
import { test, after, before } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';
import { join } from 'node:path';
import { startSession, waitFor, writeReturningUserConfig } from './lib/harness.mjs';
import { startFakeMemoryService } from '../fixtures/fake-memory-service/server.mjs';

let fake;
let session;
let portal;
const events = [];
before(async () => {
  fake = await startFakeMemoryService({ port: 0 });
  writeReturningUserConfig(fake.url);
  portal = spawn('/usr/bin/python3', [join(import.meta.dirname, 'lib', 'shortcut_portal.py')], { stdio: ['pipe', 'pipe', 'inherit'] });
  createInterface({ input: portal.stdout }).on('line', (line) => events.push(JSON.parse(line)));
  await waitFor(() => events.some((e) => e.event === 'ready'), { what: 'the stand-in portal' });
  session = await startSession();
});
after(async () => {
  await session?.close();
  portal?.stdin.end();
  await fake?.close();
});

const shownView = () => session.execute('return document.querySelector("main section")?.getAttribute("aria-label") ?? ""');
const quickAskStatus = () => session.executeAsync('window.__QUORIX_IPC__.invoke("quick_ask_status").then(arguments[0])');

test('the program binds its keys through the portal and says so in Settings', async () => {
  const bound = await waitFor(() => events.find((e) => e.event === 'bound'), { timeout: 15000, what: 'BindShortcuts' });
  assert.deepEqual(bound.shortcuts, [['ask', { description: 'Ask Quorix', preferred_trigger: 'CTRL+ALT+space' }]]);
  const status = await waitFor(async () => {
    const now = await quickAskStatus();
    return now.state !== 'pending' && now;
  }, { what: 'the desktop to answer' });
  assert.equal(status.state, 'portal', JSON.stringify(status));
  assert.equal(status.trigger, 'Press Ctrl+Alt+Space');

  await session.click(await waitFor(() => session.find('nav[aria-label="Views"] button[title^="Settings ("]').catch(() => null), { what: 'the sidebar' }));
  const note = await waitFor(() => session.execute('return document.querySelector("[data-quick-ask-status]")?.textContent ?? ""'), { what: 'the note' });
  assert.match(note, /the desktop holds it as Press Ctrl\+Alt\+Space/);
});

test('a press the portal reports opens Ask with the focus in its input; the same signal from another program, or one of another shape, does not', async () => {
  assert.notEqual(await shownView(), 'Ask');
  portal.stdin.write(JSON.stringify({ cmd: 'spoof' }) + '\n');
  portal.stdin.write(JSON.stringify({ cmd: 'malformed' }) + '\n');
  await new Promise((resolve) => setTimeout(resolve, 1500));
  assert.notEqual(await shownView(), 'Ask', 'a signal that is not from the portal, or not of its shape, opened Ask');
  portal.stdin.write(JSON.stringify({ cmd: 'activate' }) + '\n');
  await waitFor(
    async () => (await shownView()) === 'Ask' && (await session.execute('return document.activeElement?.getAttribute("aria-label")')) === 'Ask Quorix',
    { what: 'Ask after the press' },
  );
});

test('keys changed while the desktop still asks its user are bound in place of the first ones', async () => {
  const boundBefore = events.filter((e) => e.event === 'bound').length;
  portal.stdin.write(JSON.stringify({ cmd: 'hold' }) + '\n');
  const setKeys = (keys) =>
    session.executeAsync(`window.__QUORIX_IPC__.invoke("set_quick_ask_shortcut", {keys: ${JSON.stringify(keys)}}).then(arguments[0], (e) => arguments[0]({error: String(e)}))`);
  // The first answer is held: the program waits, and the user changes the keys again.
  const first = setKeys('Ctrl+Alt+K');
  await waitFor(() => events.filter((e) => e.event === 'bound').length > boundBefore, { what: 'the first re-binding' });
  const second = setKeys('Ctrl+Alt+J');
  await waitFor(() => events.filter((e) => e.event === 'bound').length > boundBefore + 1, { what: 'the second re-binding' });
  portal.stdin.write(JSON.stringify({ cmd: 'release' }) + '\n');
  await Promise.all([first, second]);

  const bound = events.filter((e) => e.event === 'bound').at(-1);
  assert.equal(bound.shortcuts[0][1].preferred_trigger, 'CTRL+ALT+j');
  const status = await waitFor(async () => {
    const now = await quickAskStatus();
    return now.state === 'portal' && now;
  }, { what: 'the desktop to answer the last binding' });
  assert.equal(status.keys, 'Ctrl+Alt+J', JSON.stringify(status));
  // The program still answers the keys the desktop reports.
  await session.click(await session.find('nav[aria-label="Views"] button[title^="Settings ("]'));
  await waitFor(async () => (await shownView()) !== 'Ask', { what: 'Settings' });
  portal.stdin.write(JSON.stringify({ cmd: 'activate' }) + '\n');
  await waitFor(async () => (await shownView()) === 'Ask', { what: 'Ask after the press' });
});
