// An address is read once, by the host, when it is tested or saved: one
// that a browser would write another way (an IPv4-mapped IPv6 host, here in
// capitals and with a trailing slash) reaches the service at Test and again
// once saved, where it used to pass Test and then be refused on every
// request; one that cannot be sent as typed (a backslash) is refused at
// both, with the host's reason.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readConfig, startSession, waitFor, writeReturningUserConfig } from './lib/harness.mjs';
import { openFromSidebar, press, typeInto, waitForScreen, waitForText, watchPage } from './lib/journey.mjs';
import { startFakeMemoryService } from '../fixtures/fake-memory-service/server.mjs';

let fake;
let session;

before(async () => {
  fake = await startFakeMemoryService({ port: 0 });
  writeReturningUserConfig('http://127.0.0.1:9');
  session = await startSession();
  await watchPage(session);
});
after(async () => {
  await session?.close();
  await fake?.close();
});

const pill = 'header[data-quorix-drag-region]';
const settings = 'section[aria-label=Settings]';
const storedAddress = () => JSON.parse(readConfig()).quorix_config.api_url;

test('each address form gives the same answer at Test and once saved', async (t) => {
  await waitForScreen(session, 'home', { sidebar: true });
  await waitForText(session, /Offline/, { selector: pill, timeout: 20000, what: 'the pill offline at the discard port' });
  await openFromSidebar(session, 'Settings');

  await t.test('an IPv4-mapped IPv6 host: connected at Test, online once saved', async () => {
    const reading = `http://[::ffff:127.0.0.1]:${fake.port}`;
    await typeInto(session, '#settings-api-url', `http://[::FFFF:127.0.0.1]:${fake.port}/`, { clear: true });
    await press(session, 'Test');
    await waitForText(session, new RegExp(`Connected — service .* \\(read as ${reading.replace(/[[\]().]/g, '\\$&')}\\)`), { selector: settings });
    await press(session, 'Save changes');
    await waitForText(session, /✓ Saved/);
    await waitFor(() => storedAddress() === reading, { what: 'the reading saved' });
    await waitForText(session, /Online · \d+ms/, { selector: pill, timeout: 20000, what: 'the pill online at the saved reading' });
  });

  await t.test('a backslash: refused at Test and at Save, with the reason', async () => {
    await typeInto(session, '#settings-api-url', `http://127.0.0.1:${fake.port}\\memory`, { clear: true });
    await press(session, 'Test');
    await waitForText(session, /Couldn't use this address: the address holds a backslash \(write \/ instead\)\./, { selector: settings });
    await press(session, 'Save changes');
    await waitForText(session, /Save failed: the service address cannot be used: the address holds a backslash/, { selector: settings });
    assert.equal(storedAddress(), `http://[::ffff:127.0.0.1]:${fake.port}`);
  });
});
