// What Settings saves survives a restart: the workspace name and the
// Anthropic key typed in, and the tenant the document runs under, come back; the key lives in the Secret Service and
// nowhere in the configuration file.
import { test, after, before } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { configFile, readConfig, startSession, waitFor, writeReturningUserConfig } from './lib/harness.mjs';
import { startFakeMemoryService } from '../fixtures/fake-memory-service/server.mjs';

const AnthropicKey = 'sk-ant-qx-restart-test-3e1f';
let fake;
before(async () => {
  fake = await startFakeMemoryService({ port: 0 });
  writeReturningUserConfig(fake.url, { workspace_name: 'Before' });
  // A tenant the document runs under, kept beside the record.
  const stored = JSON.parse(readConfig());
  writeFileSync(configFile, JSON.stringify({ ...stored, quorix_tenant_id: 'tenant-42' }, null, 2));
});
after(() => fake?.close());

const invoke = (session, name, args = {}) =>
  session.executeAsync(
    `const done = arguments[arguments.length - 1];
     window.__QUORIX_IPC__.invoke(arguments[0], arguments[1]).then((v) => done({ v }), (e) => done({ e: String(e) }));`,
    name,
    args,
  );

const titlebarText = (session) => session.execute('return document.querySelector("header[data-quorix-drag-region]")?.innerText ?? ""');

async function openSettings(session) {
  const entry = await waitFor(() => session.find('nav[aria-label="Views"] button[title^="Settings ("]').catch(() => null), {
    timeout: 15000,
    what: 'the sidebar',
  });
  await session.click(entry);
  return waitFor(() => session.find('#settings-workspace-name').catch(() => null), { what: 'the Settings form' });
}

test('a name, a tenant and an Anthropic key saved in Settings are back after a restart', async () => {
  const first = await startSession();
  try {
    const name = await openSettings(first);
    await first.clear(name);
    await first.type(name, 'Acme Restarted');
    const key = await first.find('#settings-anthropic-key');
    await first.clear(key);
    await first.type(key, AnthropicKey);
    await first.execute('[...document.querySelectorAll("button")].find((b) => b.textContent.trim() === "Save changes").click()');
    await waitFor(async () => (await first.execute('return document.body.innerText')).includes('✓ Saved'), { what: '"✓ Saved"' });
    await waitFor(async () => (await titlebarText(first)).includes('Acme Restarted'), { what: 'the titlebar to show the name' });
  } finally {
    await first.close();
  }

  const second = await startSession();
  try {
    await waitFor(async () => (await titlebarText(second)).includes('Acme Restarted'), { timeout: 15000, what: 'the name after the restart' });
    const loaded = (await invoke(second, 'load_config')).v;
    assert.equal(loaded.workspace_name, 'Acme Restarted');
    assert.equal(loaded.tenant_id, 'tenant-42');
    assert.equal(loaded.anthropic_key, AnthropicKey);
    await openSettings(second);
    const shown = await second.execute('return document.getElementById("settings-anthropic-key").value');
    assert.equal(shown, AnthropicKey, 'Settings shows the kept key (masked until revealed)');
  } finally {
    await second.close();
  }

  const stored = execFileSync('secret-tool', ['lookup', 'application', 'com.quorixos.desktop', 'credential', 'anthropic_key'], {
    env: process.env,
  }).toString();
  assert.equal(stored, AnthropicKey);
  const file = readConfig();
  assert.ok(!file.includes(AnthropicKey), 'the key is not in the configuration file');
  assert.equal(JSON.parse(file).quorix_tenant_id, 'tenant-42');
});
