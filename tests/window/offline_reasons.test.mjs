// Every Offline says why, in the host's own words: the titlebar's pill (its
// accessible name and tooltip), Home's line and the Sources cards, for a
// service whose certificate is not trusted, a port where nothing listens, a
// name nobody knows and a service that never answers. A source the service
// said was connected stays "Connected" while it cannot be asked. Each screen
// is photographed at 1100 × 720 and 900 × 600 into build/journeys/offline_reasons/.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createServer as createTcpServer } from 'node:net';
import { createServer as createTlsServer } from 'node:https';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startSession, waitFor, writeReturningUserConfig } from './lib/harness.mjs';
import { openFromSidebar, pageTroubles, screenshots, text, waitForScreen, waitForText, watchPage } from './lib/journey.mjs';
import { startFakeMemoryService } from '../fixtures/fake-memory-service/server.mjs';

// A name lookup of a name that cannot exist asks no one outside only where
// the session has a network of its own.
const networkIsolated = process.env.QUORIX_SESSION_ISOLATED === '1' && process.env.QUORIX_SESSION_NETWORK !== 'host';
// The health probe and the Sources poll each run every 30 s.
const PollRound = 40000;

const shots = screenshots('offline_reasons');
const closers = [];
after(async () => {
  for (const close of closers.reverse()) await close();
});

const listening = (server) =>
  new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => resolve(server.address().port));
  });
const closing = (server) => () => new Promise((resolve) => server.close(() => resolve()));

// A service that answers over TLS with a certificate of its own making, which no store trusts.
async function untrustedService() {
  const folder = mkdtempSync(join(tmpdir(), 'quorix-tls-'));
  closers.push(() => rmSync(folder, { recursive: true, force: true }));
  const [key, cert] = [join(folder, 'key.pem'), join(folder, 'cert.pem')];
  execFileSync('openssl', ['req', '-x509', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:P-256', '-nodes', '-days', '2', '-subj', '/CN=127.0.0.1', '-addext', 'subjectAltName=IP:127.0.0.1', '-keyout', key, '-out', cert], { stdio: 'ignore' });
  const server = createTlsServer({ key: readFileSync(key), cert: readFileSync(cert) }, (_, response) => response.end('{}'));
  const port = await listening(server);
  closers.push(closing(server));
  return `https://127.0.0.1:${port}`;
}

// A service that takes the connection and never says a word.
async function silentService() {
  const sockets = [];
  const server = createTcpServer((socket) => sockets.push(socket));
  const port = await listening(server);
  closers.push(() => {
    for (const socket of sockets) socket.destroy();
    return closing(server)();
  });
  return `http://127.0.0.1:${port}`;
}

const pillState = (session) =>
  session.execute(`const pill = document.querySelector('header[data-quorix-drag-region] [role=status]');
    return pill && { shown: [...pill.querySelectorAll('[aria-hidden=true]')].map((shown) => shown.textContent).join(''), name: pill.getAttribute('aria-label'), tooltip: pill.getAttribute('title') };`);
const homeMeta = (session) => text(session, 'section[aria-label=Home] [data-meta]');
const card = (session, id) => text(session, `[data-source="${id}"]`);
const cardButtons = (session, id) => session.execute('return [...document.querySelectorAll(`[data-source="${arguments[0]}"] button`)].map((b) => b.innerText.trim())', id);

async function offlineSaysWhy(session, why, { known }) {
  await waitFor(async () => (await pillState(session))?.tooltip === `Offline — ${why}`, { timeout: PollRound, what: `the pill's tooltip to say "${why}"` });
  assert.deepEqual(await pillState(session), { shown: 'Offline', name: `Memory service offline — ${why}`, tooltip: `Offline — ${why}` });
  await openFromSidebar(session, 'Home');
  const figures = known ? 'Showing last known state.' : 'No figures yet.';
  await waitFor(async () => (await homeMeta(session)) === `Memory service offline — ${why}. ${figures}`, { what: "Home's line to say why" });
}

async function calm(session, what) {
  const troubles = await pageTroubles(session);
  assert.deepEqual([troubles.rejections, troubles.errors], [[], []], `no unhandled rejection or page error (${what})`);
  assert.deepEqual(shots.faults, [], `nothing sticks out (${what})`);
}

const Unreachable = [
  ['an untrusted certificate', 'certificate', untrustedService, 'certificate not trusted'],
  ['an unknown host', 'unknown-host', async () => 'http://memory.invalid:8000', 'cannot find memory.invalid'],
  ['a silent service', 'silent', silentService, 'no answer within 5 s'],
];

for (const [name, label, start, why] of Unreachable) {
  test(`${name}: the pill, Home and Sources say "${why}"; no source offers a Connect`, { skip: label === 'unknown-host' && !networkIsolated && 'the session shares the network, and a lookup would leave it' }, async () => {
    writeReturningUserConfig(await start(), { workspace_name: 'Brightwater Builders' });
    const session = await startSession();
    try {
      await watchPage(session);
      await waitForScreen(session, 'home', { sidebar: true });
      await offlineSaysWhy(session, why, { known: false });
      await shots.shoot(session, `${label}-home`);

      await openFromSidebar(session, 'Sources');
      for (const id of ['google_drive', 'gmail']) {
        await waitForText(session, /Couldn't ask the memory service/, { selector: `[data-source="${id}"]`, timeout: 15000 });
        assert.match(await card(session, id), new RegExp(`Unknown[\\s\\S]*Couldn't ask the memory service — ${why}\\.`));
        assert.deepEqual(await cardButtons(session, id), ['Try again']);
      }
      await shots.shoot(session, `${label}-sources`);
      await calm(session, name);
    } finally {
      await session.close();
    }
  });
}

test('a refused port: Sources keeps "Connected" for a source it could not ask about, and says why', async () => {
  const fake = await startFakeMemoryService({ port: 0, dataSet: 'demo' });
  closers.push(() => fake.close());
  writeReturningUserConfig(fake.url, { workspace_name: 'Brightwater Builders' });
  const session = await startSession();
  try {
    await watchPage(session);
    await waitForScreen(session, 'home', { sidebar: true });
    await openFromSidebar(session, 'Sources');
    await waitForText(session, /\bConnected\b/, { selector: '[data-source="google_drive"]', what: 'Google Drive connected' });

    // Nothing listens on the port any more: the host says the connection was refused.
    await fake.close();
    await waitForText(session, /Couldn't ask the memory service — connection refused\. Showing the last known state\./, {
      selector: '[data-source="google_drive"]',
      timeout: PollRound,
    });
    const drive = await card(session, 'google_drive');
    assert.match(drive, /\bConnected\b/);
    assert.doesNotMatch(drive, /Not connected|Unknown/);
    assert.deepEqual(await cardButtons(session, 'google_drive'), ['↻ Sync now', 'Disconnect']);
    await shots.shoot(session, 'refused-sources');

    await offlineSaysWhy(session, 'connection refused', { known: true });
    await shots.shoot(session, 'refused-home');
    await calm(session, 'a refused port');
  } finally {
    await session.close();
  }
});
