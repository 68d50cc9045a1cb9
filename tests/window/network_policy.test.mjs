// What leaves the program: the document itself reaches nothing outside its
// own origin; the host sends the page's requests to the saved memory service
// (wherever the user points it: loopback on any port, a plain-http host on
// the local network), and refuses what is not the program's own request.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import { startFakeMemoryService } from '../fixtures/fake-memory-service/server.mjs';
import { startSession, waitFor, writeReturningUserConfig } from './lib/harness.mjs';

const shared = { session: null, fake: null };
before(async () => {
  shared.fake = await startFakeMemoryService({ port: 0 });
  writeReturningUserConfig(shared.fake.url);
  shared.session = await startSession();
});
after(async () => {
  await shared.session?.close();
  await shared.fake?.close();
});

function fetchFromDocument(url) {
  return shared.session.executeAsync(
    `const done = arguments[arguments.length - 1];
     let violation = null;
     document.addEventListener('securitypolicyviolation', (e) => { violation = e.violatedDirective; }, { once: true });
     fetch(arguments[0]).then(
       async (r) => done({ status: r.status, violation }),
       (e) => setTimeout(() => done({ failed: String(e), violation }), 50));`,
    url,
  );
}

/** The host's http_exchange called from the document, as the page's requests are. */
function exchangeFromDocument(args) {
  return shared.session.executeAsync(
    `const done = arguments[arguments.length - 1];
     window.__QUORIX_IPC__.invoke('http_exchange', arguments[0]).then((value) => done({ value }), (error) => done({ refused: String(error) }));`,
    { method: 'GET', headers: [], body: null, timeout_ms: 5000, read: 'on-success', ...args },
  );
}

test("the document's own requests reach nothing outside it", async () => {
  const reply = await fetchFromDocument(`${shared.fake.url}/health?from=page`);
  assert.ok(reply.failed, JSON.stringify(reply));
  assert.equal(reply.violation, 'connect-src');
  await new Promise((resolve) => setTimeout(resolve, 300));
  // The program's own probes arrive through the host; the page's never does.
  assert.deepEqual(shared.fake.control.requests().filter((r) => r.rawQuery === 'from=page' || r.headers.origin), []);
});

test('the host carries the requests to the saved service, with no Origin and no credentials', async () => {
  shared.fake.control.reset();
  const { value } = await exchangeFromDocument({ url: `${shared.fake.url}/ingest/status` });
  assert.equal(value.kind, 'reply', JSON.stringify(value));
  assert.equal(value.status, 200);
  assert.equal(typeof value.body.knowledge_base, 'object');
  const [request] = shared.fake.control.requests('ingestStatus');
  assert.equal(request.headers.origin, undefined);
  assert.equal(request.headers.cookie, undefined);
  assert.equal(shared.fake.control.requests().filter((r) => r.method === 'OPTIONS').length, 0);
});

test('the host refuses what is not a request of the program, and says what', async () => {
  const other = await exchangeFromDocument({ url: 'http://127.0.0.1:9/health' });
  assert.match(other.refused ?? '', /refused: http:\/\/127\.0\.0\.1:9 is neither the saved memory service nor the AI provider/);
  const path = await exchangeFromDocument({ url: `${shared.fake.url}/__control/reset`, method: 'POST', body: '{}', headers: [['Content-Type', 'application/json']] });
  assert.match(path.refused ?? '', /refused: POST \/__control\/reset/);
});

test('images load from data addresses but not from http or https', async () => {
  const outcome = await shared.session.executeAsync(
    `const done = arguments[arguments.length - 1];
     const load = (src) => new Promise((resolve) => {
       const img = new Image();
       img.onload = () => resolve('loaded');
       img.onerror = () => resolve('blocked');
       img.src = src;
     });
     Promise.all([
       load('data:image/gif;base64,R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7'),
       load(arguments[0] + '/pixel.gif'),
       load('https://127.0.0.1:9/pixel.gif'),
     ]).then(done);`,
    shared.fake.url,
  );
  assert.deepEqual(outcome, ['loaded', 'blocked', 'blocked']);
});

// A second host on a network of its own, in a namespace this test creates.
const rootCan = process.getuid?.() === 0;
test('a plain-http service on another host of the local network is reachable', { skip: !rootCan && 'needs root for a network namespace' }, async (t) => {
  const ns = `quorix-${process.pid}`;
  const hostSide = `qx${process.pid % 100000}a`;
  const nsSide = `qx${process.pid % 100000}b`;
  // 198.18.0.0/15 is reserved for benchmarking networks: never a real host.
  const subnet = 198.18 + '.' + (process.pid % 250) + '.';
  const [hostAddress, serviceAddress] = [subnet + '1', subnet + '2'];
  const ip = (...args) => execFileSync('ip', args, { stdio: 'pipe' });
  ip('netns', 'add', ns);
  t.after(() => {
    try { ip('netns', 'del', ns); } catch {}
    try { ip('link', 'del', hostSide); } catch {}
  });
  ip('link', 'add', hostSide, 'type', 'veth', 'peer', 'name', nsSide);
  ip('link', 'set', nsSide, 'netns', ns);
  ip('addr', 'add', `${hostAddress}/30`, 'dev', hostSide);
  ip('link', 'set', hostSide, 'up');
  ip('netns', 'exec', ns, 'ip', 'addr', 'add', `${serviceAddress}/30`, 'dev', nsSide);
  ip('netns', 'exec', ns, 'ip', 'link', 'set', nsSide, 'up');

  // An ordinary service: no CORS headers at all.
  const server = spawn('ip', ['netns', 'exec', ns, process.execPath, '-e', `
    require('http').createServer((req, res) => {
      res.writeHead(200, { 'content-type': 'application/json' });
      res.end(JSON.stringify({ status: 'ok', path: req.url }));
    }).listen(8000, '${serviceAddress}', () => console.log('ready'));
    process.stdin.on('end', () => process.exit(0)); process.stdin.resume();
  `], { stdio: ['pipe', 'pipe', 'inherit'] });
  t.after(() => server.kill());
  await new Promise((resolve) => server.stdout.once('data', resolve));

  // Settings' "Test" of the address before it is saved.
  const { value } = await waitFor(() => exchangeFromDocument({ url: `http://${serviceAddress}:8000/health`, typed_address: true }), { what: 'the host to answer' });
  assert.equal(value.kind, 'reply', JSON.stringify(value));
  assert.deepEqual(value.body, { status: 'ok', path: '/health' });
});
