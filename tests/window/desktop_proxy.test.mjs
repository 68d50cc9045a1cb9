// Behind a company proxy set only in GNOME's settings (Settings → Network →
// Proxy, which writes org.gnome.system.proxy through dconf), with no
// http_proxy variable, as a GNOME session has: the program's requests go
// through that proxy, hosts it lists under ignore-hosts go directly, "none"
// sends directly, and where the settings say nothing the environment's proxy
// still carries them. The service's name is one only the proxy can resolve,
// so Online there means the proxy carried the requests. A proxy that asks
// for a password is named as the proxy, not blamed on the service.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { startSession, writeReturningUserConfig } from './lib/harness.mjs';
import { openFromSidebar, press, waitForText } from './lib/journey.mjs';
import { startTinyproxy } from './lib/tinyproxy.mjs';
import { startFakeMemoryService } from '../fixtures/fake-memory-service/server.mjs';

const run = promisify(execFile);
const ProxyOnlyName = 'memory.corp.quorix.test';

let proxy;
let guarded;
let service;

// The session's own dconf, through dconf-service on the test's session bus;
// the program reads the same database.
async function gsettings(schema, key, value) {
  await run('gsettings', ['set', schema, key, value], { env: process.env });
}

async function proxySettings({ mode, ignoreHosts = "['localhost', '127.0.0.0/8', '::1']", through = proxy }) {
  await gsettings('org.gnome.system.proxy.http', 'host', through.host);
  await gsettings('org.gnome.system.proxy.http', 'port', String(through.port));
  await gsettings('org.gnome.system.proxy', 'ignore-hosts', ignoreHosts);
  await gsettings('org.gnome.system.proxy', 'mode', mode);
}

// The program on a GNOME desktop with no proxy variable but `env`'s, and the
// saved service at `apiUrl`: the titlebar's word once it settles.
async function titlebarWith(apiUrl, { env = {}, expect, then }) {
  writeReturningUserConfig(apiUrl);
  const environment = { ...process.env, XDG_CURRENT_DESKTOP: 'GNOME', ...env };
  for (const name of ['http_proxy', 'https_proxy', 'HTTPS_PROXY', 'all_proxy', 'ALL_PROXY', 'no_proxy', 'NO_PROXY']) {
    if (!(name in env)) delete environment[name];
  }
  const session = await startSession({ env: environment });
  try {
    const shown = await waitForText(session, expect, { selector: 'header[data-quorix-drag-region]', timeout: 20000, what: `${expect} in the titlebar` });
    await then?.(session);
    return shown;
  } finally {
    await session.close();
  }
}

const carried = (address) => proxy.requests().filter((line) => line.startsWith(`GET ${address}/health `));

before(async () => {
  proxy = await startTinyproxy({ names: [ProxyOnlyName] });
  guarded = await startTinyproxy({ names: [ProxyOnlyName], password: ['corp', 'Pr0xy-s3cret'] });
  service = await startFakeMemoryService({ port: 0 });
});
after(async () => {
  await proxy?.stop();
  await guarded?.stop();
  await service?.close();
});

test("GNOME's manual proxy carries the requests to a name only the proxy resolves", async () => {
  await proxySettings({ mode: "'manual'" });
  const address = `http://${ProxyOnlyName}:${service.port}`;
  await titlebarWith(address, { expect: /Online · \d+ms/ });
  assert.ok(carried(address).length > 0, `the proxy's log: ${proxy.requests().join('\n')}`);
});

test("a host in GNOME's ignore-hosts goes directly", async () => {
  const before = proxy.requests().length;
  await proxySettings({ mode: "'manual'", ignoreHosts: "['127.0.0.1']" });
  await titlebarWith(service.url, { expect: /Online · \d+ms/ });
  assert.deepEqual(proxy.requests().slice(before), [], 'nothing went through the proxy');
  // The same address with nothing ignored goes through it.
  await proxySettings({ mode: "'manual'", ignoreHosts: '@as []' });
  await titlebarWith(service.url, { expect: /Online · \d+ms/ });
  assert.ok(carried(service.url).length > 0, `the proxy's log: ${proxy.requests().join('\n')}`);
});

test('GNOME\'s mode "none" sends directly', async () => {
  await proxySettings({ mode: "'none'", ignoreHosts: '@as []' });
  const before = proxy.requests().length;
  await titlebarWith(service.url, { expect: /Online · \d+ms/ });
  // Only the proxy knows this name: directly, it is not found.
  await titlebarWith(`http://${ProxyOnlyName}:${service.port}`, { expect: /Offline/ });
  assert.deepEqual(proxy.requests().slice(before), [], 'nothing went through the proxy');
});

test('where the settings say nothing, the environment\'s proxy still carries the requests', async () => {
  await proxySettings({ mode: "'none'" });
  const address = `http://${ProxyOnlyName}:${service.port}`;
  await titlebarWith(address, { env: { http_proxy: proxy.url }, expect: /Online · \d+ms/ });
  assert.ok(carried(address).length > 0, `the proxy's log: ${proxy.requests().join('\n')}`);
});

test("a proxy that asks for a password is named in Settings' Test, not blamed on the service", async () => {
  await proxySettings({ mode: "'manual'", through: guarded });
  service.control.reset();
  await titlebarWith(`http://${ProxyOnlyName}:${service.port}`, {
    expect: /Offline/,
    then: async (session) => {
      await openFromSidebar(session, 'Settings');
      await press(session, 'Test');
      await waitForText(session, /Couldn't reach this address: the proxy asks for a password \(407\)\./, { selector: 'section[aria-label=Settings]', timeout: 15000 });
    },
  });
  assert.ok(guarded.requests().length > 0, 'the request reached the proxy');
  assert.deepEqual(service.control.requests(), [], 'and never the service');
});
