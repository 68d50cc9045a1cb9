// Secrets never leak: after the sign-in token and the AI keys have been
// through every configuration path, no file under the session's HOME and
// nothing the program or its driver wrote holds them in clear. The keyring
// keeps the token encrypted, and only the three items of the last save.
import { test } from 'node:test';
import { execFileSync } from 'node:child_process';
import assert from 'node:assert/strict';
import { lstatSync, readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { startSession } from './lib/harness.mjs';
import { startFakeMemoryService } from '../fixtures/fake-memory-service/server.mjs';

const Secrets = ['qx-test-signin-7f3a9c', 'sk-ant-qx-test-91c2e4', 'sk-qx-openai-test-5d8b'];

// Every regular file below `folder`, however deep.
function filesBelow(folder) {
  const found = [];
  for (const name of readdirSync(folder)) {
    const path = join(folder, name);
    const info = lstatSync(path);
    if (info.isDirectory()) found.push(...filesBelow(path));
    else if (info.isFile()) found.push(path);
  }
  return found;
}

test('the token and the AI keys appear in no file and no output', async () => {
  const fake = await startFakeMemoryService({ port: 0 });
  const session = await startSession({ captureOutput: true });
  const [token, anthropicKey, openaiKey] = Secrets;
  const invoke = (name, args) =>
    session.executeAsync(
      `const done = arguments[arguments.length - 1];
       window.__QUORIX_IPC__.invoke(arguments[0], arguments[1]).then((v) => done({ v }), (e) => done({ e: String(e) }));`,
      name,
      args,
    );
  try {
    const config = {
      deployment_mode: 'hybrid',
      workspace_name: 'Acme',
      api_url: fake.url,
      auth_token: token,
      onboarding_done: true,
      anthropic_key: anthropicKey,
      openai_key: openaiKey,
    };
    assert.deepEqual(await invoke('save_config', { config }), { v: null });
    assert.equal((await invoke('load_config', {})).v.auth_token, token, 'the token is kept');
    // Refusals and their error texts: neither may echo what they were given.
    const refused = await invoke('save_config', { config: { ...config, onboarding_done: 'yes' } });
    assert.ok(refused.e);
    await invoke('save_config', { config: { ...config, auth_token: `${token}\u0000tail` } });
    await invoke('check_service_health', { apiUrl: `${fake.url}/?token=${token}` });
    await invoke('take_config_notice', {});
    assert.deepEqual(await invoke('reset_config', {}), { v: null });
    assert.deepEqual(await invoke('save_config', { config }), { v: null });
  } finally {
    await session.close();
    await fake.close();
  }

  const leaks = [];
  for (const file of filesBelow(process.env.HOME)) {
    const bytes = readFileSync(file);
    for (const secret of Secrets) if (bytes.includes(secret)) leaks.push(`${secret} in ${file}`);
  }
  for (const secret of Secrets) if (session.output().includes(secret)) leaks.push(`${secret} in the program's output`);
  assert.deepEqual(leaks, []);

  // A save stages new secrets beside the old ones; none of that is left over.
  const items = execFileSync('secret-tool', ['search', '--all', 'application', 'com.quorixos.desktop'], {
    env: process.env,
    stdio: 'pipe',
  }).toString();
  const labels = [...items.matchAll(/^label = (.+)$/gm)].map((match) => match[1]).sort();
  assert.deepEqual(labels, ['Quorix Desktop Anthropic key', 'Quorix Desktop OpenAI key', 'Quorix Desktop sign-in token']);
});
