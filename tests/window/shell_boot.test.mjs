// The app shell in the real program: it boots from the record the host
// stored, probes the service that record names, and the tray's "Ask Quorix"
// opens the Ask view.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { dirname } from 'node:path';
import { startSession, waitFor, configFile } from './lib/harness.mjs';
import { startTrayHost } from './lib/tray_host.mjs';
import { startFakeMemoryService } from '../fixtures/fake-memory-service/server.mjs';

let fake;
let tray;
let session;
before(async () => {
  fake = await startFakeMemoryService({ port: 0 });
  mkdirSync(dirname(configFile), { recursive: true });
  writeFileSync(
    configFile,
    JSON.stringify(
      {
        quorix_config: {
          api_url: fake.url,
          auth_token: null,
          connected_sources: [],
          deployment_mode: 'hybrid',
          first_launch: false,
          onboarding_done: true,
          workspace_id: null,
          workspace_name: 'Acme Corp',
        },
      },
      null,
      2,
    ),
  );
  tray = await startTrayHost();
  session = await startSession();
});
after(async () => {
  await session?.close();
  await tray?.stop();
  await fake?.close();
});

const pageText = () => session.execute('return document.getElementById("root").innerText');
const currentView = () =>
  session.execute('const c = document.querySelector("nav [aria-current=page]"); return c && c.textContent.trim();');

test('the shell boots from the stored record into Home and probes its service', async () => {
  await waitFor(async () => (await currentView()) === 'Home', { what: 'the Home view' });
  const text = await waitFor(async () => {
    const shown = await pageText();
    return /Online · \d+ms/.test(shown) && shown;
  }, { what: 'the health pill to show the service online' });
  assert.match(text, /Acme Corp/);
  assert.match(text, /v0\.3\.0/);
  assert.ok(fake.control.requests('health').length >= 1);
});

test('the tray\'s "Ask Quorix" opens the Ask view', async () => {
  const { service } = await tray.event('registered');
  await tray.click(service, 'Ask Quorix');
  await waitFor(async () => (await currentView()) === 'Ask', { what: 'the Ask entry marked current' });
  // The view's own code is a chunk of its own: it shows once that is in.
  await waitFor(() => session.execute('return !!document.querySelector("section[aria-label=Ask]")'), {
    what: 'the Ask view',
  });
});
