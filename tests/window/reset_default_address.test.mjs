// A reset forgets the service address, so the page and the host both send
// to the default one, http://localhost:8000: with a service answering there
// (the test's own network has port 8000 free), the titlebar says Online
// right after the reset, where it used to say Offline because the host
// kept sending only to the address of a new workspace.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readConfig, startSession, waitFor, writeReturningUserConfig } from './lib/harness.mjs';
import { openFromSidebar, press, waitForScreen, waitForText, watchPage } from './lib/journey.mjs';
import { startFakeMemoryService } from '../fixtures/fake-memory-service/server.mjs';

let saved;
let atTheDefault;
let session;

before(async () => {
  saved = await startFakeMemoryService({ port: 0 });
  // Free in the test's own network (as root); outside one something else may hold it.
  atTheDefault = await startFakeMemoryService({ port: 8000 }).catch((error) => {
    if (error?.code !== 'EADDRINUSE') throw error;
    return null;
  });
  writeReturningUserConfig(saved.url);
  session = await startSession();
  await watchPage(session);
});
after(async () => {
  await session?.close();
  await saved?.close();
  await atTheDefault?.close();
});

const pill = 'header[data-quorix-drag-region]';

test('after a reset the titlebar tells the truth about the default address', async (t) => {
  if (!atTheDefault) return t.skip('port 8000 is taken outside a network of the test\'s own');
  await waitForText(session, /Online · \d+ms/, { selector: pill, timeout: 20000, what: 'the saved service online' });
  await waitForScreen(session, 'home', { sidebar: true });
  await openFromSidebar(session, 'Settings');
  atTheDefault.control.clearRequests();
  await press(session, 'Reset Quorix Desktop');
  await waitForScreen(session, 'mode', { sidebar: false });
  // The pill may still show the saved service's answer until the reset's own probe lands.
  await waitFor(() => atTheDefault.control.requests('health').length > 0, { timeout: 20000, what: 'the default service asked' });
  await waitForText(session, /Online · \d+ms/, { selector: pill, timeout: 20000, what: 'the default service online' });
  await new Promise((resolve) => setTimeout(resolve, 1000));
  assert.match(await session.execute(`return document.querySelector(${JSON.stringify(pill)}).innerText`), /Online · \d+ms/);
  assert.equal(JSON.parse(readConfig()).quorix_config.api_url, '', 'the saved address is forgotten');
});
