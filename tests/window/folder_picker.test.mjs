// Local Folders in the real window: "Choose folders" opens the desktop's
// folder chooser, and a folder chosen there is listed on the card as kept on
// this device.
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

test('"Choose folders" on Local Folders opens the chooser and the chosen folder is listed and kept', async () => {
  const sources = await waitFor(() => session.find('nav[aria-label="Views"] button[title^="Sources ("]').catch(() => null), {
    timeout: 15000,
    what: 'the sidebar',
  });
  await session.click(sources);
  await waitFor(async () => /\bChoose folders\b/.test(await localFoldersCard()), { what: 'the Local Folders card' });
  await session.execute(`[...${findCard}.querySelectorAll('button')].find((b) => b.textContent.trim() === 'Choose folders').click()`);

  // The user answers the chooser: to the home folder (Alt+Home), then Open
  // (Alt+O), which picks the folder shown.
  const title = 'Choose folders for Local Folders';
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
    return /1 folder chosen/.test(text) && text;
  }, { what: 'Local Folders to list the chosen folder' });
  assert.match(card, /\bRemove\b/);
  assert.match(card, /Kept on this device\. Quorix Desktop doesn't send them anywhere\./);
  assert.doesNotMatch(card, /\bConnected\b/);
});
