// The document never leaves its origin: links meant for a new browsing
// context go to the system's default handler, no other web view appears,
// and web permissions are denied.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startSession, waitFor, windowsNamed } from './lib/harness.mjs';
import { installRecordingHandler } from './lib/default_handler.mjs';

const handler = installRecordingHandler();
let session;
before(async () => {
  session = await startSession();
});
after(() => session?.close());

async function clickLink(href, target = '_blank') {
  await session.execute(
    `const a = document.createElement('a');
     a.id = 'link'; a.href = arguments[0]; a.target = arguments[1]; a.textContent = 'link';
     a.style.cssText = 'position:fixed;top:100px;left:100px;font-size:20px;color:white;z-index:9';
     document.getElementById('link')?.remove();
     document.body.appendChild(a);`,
    href,
    target,
  );
  await session.click(await session.find('#link'));
}

test('target="_blank" links to web, mail and phone addresses go to the default handler', async () => {
  const addresses = ['https://example.com/docs?q=1', 'http://example.org/', 'mailto:team@example.com', 'tel:+15551234'];
  for (const address of addresses) await clickLink(address);
  await waitFor(() => handler.opened().length === addresses.length, { what: 'the handler to record four addresses' });
  assert.deepEqual(handler.opened(), addresses);
  assert.equal(await session.url(), 'quorix://app/index.html');
  assert.equal((await windowsNamed('Quorix Desktop')).length, 1);
});

test('other schemes in a new browsing context open nothing', async () => {
  const before = handler.opened().length;
  await clickLink('file:///etc/passwd');
  await session.execute('window.open("ftp://example.com/")');
  await new Promise((r) => setTimeout(r, 500));
  assert.equal(handler.opened().length, before);
});

test('the main frame stays on the document; a followed link opens in the browser', async () => {
  await session.execute('location.href = "https://example.net/elsewhere"');
  await new Promise((r) => setTimeout(r, 500));
  assert.equal(await session.url(), 'quorix://app/index.html');
  assert.ok(!handler.opened().includes('https://example.net/elsewhere'), 'a script redirect opens nothing');

  await clickLink('https://example.net/followed', '_self');
  await waitFor(() => handler.opened().includes('https://example.net/followed'), { what: 'the browser to get the link' });
  assert.equal(await session.url(), 'quorix://app/index.html');
});

test('a main frame sent to about:blank comes back to the document, with its bridge', async () => {
  await session.execute('window.__oldPage = true; location.href = "about:blank"');
  // A new page of the document, loaded: the old page's mark is gone.
  await waitFor(async () => {
    try {
      return (await session.url()) === 'quorix://app/index.html' &&
        (await session.execute('return document.readyState === "complete" && !window.__oldPage && !!window.__QUORIX_IPC__'));
    } catch {
      return false;  // between pages
    }
  }, { what: 'the document to come back' });
  const version = await session.executeAsync(
    `const done = arguments[arguments.length - 1];
     window.__QUORIX_IPC__.invoke('get_app_version').then(done, (e) => done('refused: ' + e));`,
  );
  assert.match(version, /^\d+\.\d+\.\d+$/);
});

test('window.open creates no web view', async () => {
  const opened = await session.execute('return window.open("quorix://app/index.html") === null');
  assert.equal(opened, true);
  assert.equal((await windowsNamed('Quorix Desktop')).length, 1);
});

test('web permission requests are denied', async () => {
  const outcome = await session.executeAsync(`
    const done = arguments[arguments.length - 1];
    const results = {};
    const geolocation = new Promise((resolve) =>
      navigator.geolocation.getCurrentPosition(() => resolve('granted'), (e) => resolve(e.code === 1 ? 'denied' : 'error ' + e.code)));
    const media = navigator.mediaDevices
      ? navigator.mediaDevices.getUserMedia({ audio: true }).then(() => 'granted', (e) => e.name)
      : Promise.resolve('unavailable');
    const notification = typeof Notification === 'undefined' ? Promise.resolve('unavailable') : Notification.requestPermission();
    Promise.all([geolocation, media, notification]).then(([g, m, n]) => done({ g, m, n }));
  `);
  assert.equal(outcome.g, 'denied');
  assert.notEqual(outcome.m, 'granted');
  assert.notEqual(outcome.n, 'granted');
});
