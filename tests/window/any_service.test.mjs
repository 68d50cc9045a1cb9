// A returning user against a memory service that knows nothing of CORS, as
// an ordinary HTTP service: no Access-Control-* headers, OPTIONS refused
// with 405. Everything still works, because every request leaves through
// the host, never from the page: the titlebar, Home's figures, a cited
// answer, the connected sources, the service's briefing, and Settings'
// "Test" of an address typed but not saved.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readConfig, startSession, waitFor, writeReturningUserConfig } from './lib/harness.mjs';
import { assertResponsive, openFromSidebar, pageTroubles, press, text, typeInto, waitForScreen, waitForText, watchPage } from './lib/journey.mjs';
import { startFakeMemoryService } from '../fixtures/fake-memory-service/server.mjs';
import { DataSets } from '../fixtures/fake-memory-service/data.mjs';

const Question = 'What are our biggest risks right now?';
const SecondVersion = '2.1.0-second';

let fake;
let second;
let session;

before(async () => {
  // Neither service is started with `cors`: that is the point.
  fake = await startFakeMemoryService({ port: 0, dataSet: 'demo' });
  second = await startFakeMemoryService({ port: 0 });
  second.control.set('health', { body: { status: 'ok', version: SecondVersion } });
  writeReturningUserConfig(fake.url, { workspace_name: 'Brightwater Builders' });
  session = await startSession();
  await watchPage(session);
});
after(async () => {
  await session?.close();
  await fake?.close();
  await second?.close();
});

const storedAddress = () => JSON.parse(readConfig()).quorix_config.api_url;

test('a service without CORS serves the whole window through the host', async (t) => {
  await t.test('the titlebar shows the service online', async () => {
    await waitForText(session, /Online · \d+ms/, { selector: 'header[data-quorix-drag-region]', timeout: 20000, what: 'the pill online' });
  });

  await t.test("Home shows the service's document count", async () => {
    const documents = DataSets.demo().ingest.knowledge_base.total_documents;
    await waitForScreen(session, 'home', { sidebar: true });
    await waitForText(session, new RegExp(`^${documents} documents remembered$`), { selector: 'section[aria-label=Home] [data-meta]' });
  });

  await t.test("a suggested question gets the service's cited answer", async () => {
    await openFromSidebar(session, 'Ask');
    await waitFor(
      async () => {
        const suggestion = await session.execute(
          'return [...document.querySelectorAll("button[data-suggestion]")].find((b) => b.innerText.includes(arguments[0])) ?? null',
          Question,
        );
        if (!suggestion) return false;
        await session.click(suggestion);
        return true;
      },
      { what: `the suggestion "${Question}" to take a click` },
    );
    const answer = await waitForText(session, /The biggest risks are a possible departure of the lead installer/, {
      selector: '[aria-label=Answer]',
      timeout: 20000,
    });
    assert.match(answer, /Drawn from/i);
    assert.match(await text(session, "ul[aria-label='Drawn from']"), /Risk Register — All Projects\.xlsx/);
    const asked = fake.control.requests('ask').filter((request) => request.method === 'POST');
    assert.deepEqual(asked.map((request) => request.body?.query), [Question]);
  });

  await t.test('Sources shows Google Drive connected', async () => {
    await openFromSidebar(session, 'Sources');
    const drive = await waitForText(session, /\bConnected\b/, { selector: '[data-source="google_drive"]', what: 'Google Drive connected' });
    assert.doesNotMatch(drive, /Not connected/);
  });

  await t.test("the Briefing is the service's, not the built-in sample", async () => {
    await openFromSidebar(session, 'Briefing');
    const meta = await waitForText(session, /38 sources/, { selector: 'section[aria-label=Briefing] [data-meta]', what: "the service's briefing" });
    assert.doesNotMatch(meta, /sample data/);
    assert.match(await text(session, 'section[aria-label=Briefing]'), /Slab supply agreement with Hollis Concrete signed/);
  });

  await t.test("Settings' Test reaches an address typed but not saved", async () => {
    await openFromSidebar(session, 'Settings');
    await typeInto(session, '#settings-api-url', second.url, { clear: true });
    await press(session, 'Test');
    // Only the typed address answers with this version.
    await waitForText(session, new RegExp(`Connected — service ${SecondVersion.replaceAll('.', '\\.')}`), {
      selector: 'section[aria-label=Settings]',
      timeout: 15000,
    });
    assert.equal(storedAddress(), fake.url, 'the typed address is not saved');
  });

  await t.test('everything came from the host: no preflight, no Origin', async () => {
    const served = [
      ['the saved service', fake, ['health', 'ingestStatus', 'ask', 'connectorStatus', 'latestBriefing']],
      ['the typed address', second, ['health']],
    ];
    for (const [name, service, endpoints] of served) {
      const received = service.control.requests();
      assert.deepEqual(
        endpoints.filter((endpoint) => !received.some((request) => request.endpoint === endpoint)),
        [],
        `${name} got the window's requests`,
      );
      assert.deepEqual(
        received.filter((request) => request.method === 'OPTIONS').map((request) => request.path),
        [],
        `no OPTIONS request reached ${name}`,
      );
      assert.deepEqual(
        received.filter((request) => request.headers.origin !== undefined).map((request) => `${request.method} ${request.path} from ${request.headers.origin}`),
        [],
        `every request to ${name} came from the host`,
      );
    }
    await assertResponsive(session, 'at the end');
    const troubles = await pageTroubles(session);
    assert.deepEqual(troubles.rejections, [], 'no unhandled promise rejection');
    assert.deepEqual(troubles.errors, [], 'no page error');
  });
});
