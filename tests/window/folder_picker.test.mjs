// Local Folders in the real window: Connect opens the desktop's folder
// chooser, a folder chosen there connects the source.
import { test, after, before } from 'node:test';
import assert from 'node:assert/strict';
import { startSession, waitFor, windowsNamed, writeReturningUserConfig, x } from './lib/harness.mjs';
import { startFakeMemoryService } from '../fixtures/fake-memory-service/server.mjs';

let fake;
let session;
before(async () => {
  fake = await startFakeMemoryService({ port: 0 });
  writeReturningUserConfig(fake.url);
  session = await startSession();
});
after(async () => {
  await session?.close();
  await fake?.close();
});

// The card titled "Local Folders", found by its own title.
const findCard = `[...document.querySelectorAll('li[aria-labelledby]')]
  .find((card) => document.getElementById(card.getAttribute('aria-labelledby'))?.textContent.trim() === 'Local Folders')`;
const localFoldersCard = () => session.execute(`return ${findCard}?.innerText ?? ''`);

test('Connect on Local Folders opens the chooser and the chosen folder connects it', async () => {
  const sources = await waitFor(() => session.find('nav[aria-label="Main"] button[title^="Sources ("]').catch(() => null), {
    timeout: 15000,
    what: 'the sidebar',
  });
  await session.click(sources);
  await waitFor(async () => /\bConnect\b/.test(await localFoldersCard()), { what: 'the Local Folders card' });
  await session.execute(`[...${findCard}.querySelectorAll('button')].find((b) => b.textContent.trim() === 'Connect').click()`);

  // The user answers the chooser: to the home folder (Alt+Home), then Open
  // (Alt+O), which picks the folder shown.
  const title = 'Choose folders for Quorix to watch';
  const [dialog] = await waitFor(() => windowsNamed(title).then((ids) => ids.length > 0 && ids), { what: 'the folder chooser' });
  await x('xdotool', 'windowfocus', '--sync', dialog);
  await x('xdotool', 'key', 'alt+Home');
  await waitFor(async () => {
    if ((await windowsNamed(title)).length === 0) return true;
    await x('xdotool', 'key', 'alt+o').catch(() => {});
    return false;
  }, { interval: 1000, what: 'the chooser to close' }).catch(async (error) => {
    await x('import', '-window', 'root', '/tmp/folder-picker.png').catch(() => {});
    throw error;
  });

  const card = await waitFor(async () => {
    const text = await localFoldersCard();
    return !/\bConnect\b/.test(text) && text;
  }, { what: 'Local Folders to show connected' });
  assert.doesNotMatch(card, /Not connected/);
});
