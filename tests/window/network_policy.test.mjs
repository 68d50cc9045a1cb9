// What the document's policy lets it reach: the memory service wherever the
// user points it — loopback on any port, or a plain-http address on the
// local network — and images only from https and data addresses.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import { sharedSessionWithService, waitFor } from './lib/harness.mjs';

const shared = sharedSessionWithService();

function fetchFromDocument(url) {
  return shared.session.executeAsync(
    `const done = arguments[arguments.length - 1];
     let violation = null;
     document.addEventListener('securitypolicyviolation', (e) => { violation = e.violatedDirective; }, { once: true });
     fetch(arguments[0]).then(
       async (r) => done({ status: r.status, body: await r.text(), violation }),
       (e) => setTimeout(() => done({ error: String(e), violation }), 50));`,
    url,
  );
}

test('a memory service on loopback is reachable on any port', async () => {
  const reply = await fetchFromDocument(`${shared.fake.url}/health`);
  assert.equal(reply.status, 200, JSON.stringify(reply));
  assert.equal(reply.violation, null);
  const [request] = shared.fake.control.requests('health');
  assert.equal(request.headers.origin, 'quorix://app');
});

test('images load from data addresses but not from plain http', async () => {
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
     ]).then(done);`,
    shared.fake.url,
  );
  assert.deepEqual(outcome, ['loaded', 'blocked']);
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

  const server = spawn('ip', ['netns', 'exec', ns, process.execPath, '-e', `
    require('http').createServer((req, res) => {
      res.writeHead(200, { 'content-type': 'application/json', 'access-control-allow-origin': req.headers.origin || '*' });
      res.end(JSON.stringify({ status: 'ok', path: req.url }));
    }).listen(8000, '${serviceAddress}', () => console.log('ready'));
    process.stdin.on('end', () => process.exit(0)); process.stdin.resume();
  `], { stdio: ['pipe', 'pipe', 'inherit'] });
  t.after(() => server.kill());
  await new Promise((resolve) => server.stdout.once('data', resolve));

  const reply = await fetchFromDocument(`http://${serviceAddress}:8000/health`);
  assert.equal(reply.status, 200, JSON.stringify(reply));
  assert.deepEqual(JSON.parse(reply.body), { status: 'ok', path: '/health' });
});
