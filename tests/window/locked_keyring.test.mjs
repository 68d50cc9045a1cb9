// A locked keyring never costs the user a secret, and never hides a failure:
// keys that cannot be read are kept through later saves and reported to the
// page; a sign-out or reset that cannot remove a secret says so.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { startSession } from './lib/harness.mjs';
import { press, waitForText } from './lib/journey.mjs';

const Token = 'qx-locked-signin-4e1b';
const AnthropicKey = 'sk-ant-qx-locked-77d0';
const OpenAiKey = 'sk-qx-openai-locked-2a9c';

const SecretService = ['--session', '--dest', 'org.freedesktop.secrets', '--object-path', '/org/freedesktop/secrets'];

/** Locks the login keyring, as the desktop does after a while or on demand. */
function lockKeyring() {
  execFileSync('gdbus', ['call', ...SecretService, '--method', 'org.freedesktop.Secret.Service.Lock', "['/org/freedesktop/secrets/collection/login']"], { env: process.env, stdio: 'pipe' });
}

/** Unlocks it with the session's password, as logging in does (the test session's keyring daemon is replaced). */
function unlockKeyring() {
  execFileSync('gnome-keyring-daemon', ['--replace', '--unlock', '--components=secrets', '--daemonize'], { env: process.env, input: 'quorix-session', stdio: ['pipe', 'pipe', 'pipe'] });
}

/** What the keyring holds for one of the program's credentials, or null. */
function stored(credential) {
  try {
    return execFileSync('secret-tool', ['lookup', 'application', 'com.quorixos.desktop', 'credential', credential], { env: process.env, stdio: 'pipe' }).toString();
  } catch {
    return null;
  }
}

/**
 * Declines the keyring's unlock prompt each time it asks, as a user who
 * cancels it does (or a desktop where nobody is there to answer).
 */
function declineUnlockPrompts() {
  const timer = setInterval(() => {
    try {
      execFileSync('pkill', ['-x', 'gcr-prompter'], { stdio: 'ignore' });
    } catch {
      // no prompt open
    }
  }, 200);
  return () => clearInterval(timer);
}

async function withProgram(run) {
  const stopDeclining = declineUnlockPrompts();
  const session = await startSession();
  const invoke = (name, args = {}) =>
    session.executeAsync(
      `const done = arguments[arguments.length - 1];
       window.__QUORIX_IPC__.invoke(arguments[0], arguments[1]).then((v) => done({ v }), (e) => done({ refused: String(e) }));`,
      name,
      args,
    );
  try {
    await run({ session, invoke });
  } finally {
    await session.close();
    stopDeclining();
  }
}

const record = {
  deployment_mode: 'hybrid',
  workspace_name: 'Acme',
  api_url: 'http://127.0.0.1:9',
  auth_token: Token,
  onboarding_done: true,
  anthropic_key: AnthropicKey,
  openai_key: OpenAiKey,
};

test('a keyring locked at start keeps every secret through a later save', async () => {
  await withProgram(async ({ invoke }) => {
    assert.deepEqual(await invoke('save_config', { config: record }), { v: null });
  });
  lockKeyring();

  await withProgram(async ({ session, invoke }) => {
    const { v: loaded } = await invoke('load_config');
    assert.deepEqual(loaded.unreadable_credentials, ['anthropic_key', 'auth_token', 'openai_key']);
    assert.equal(loaded.anthropic_key, '');
    // Settings tells the user, in the real window.
    await press(session, 'Settings', { scope: 'nav[aria-label="Views"]' });
    await waitForText(session, /Your keyring is locked: keys are kept as they are/, { what: 'the locked keyring note' });
    // The next save, once the keyring is open again, is an unrelated rename
    // carrying the empty fields the page was shown.
    unlockKeyring();
    assert.deepEqual(await invoke('save_config', { config: { ...loaded, workspace_name: 'Acme Renamed' } }), { v: null });
  });

  assert.equal(stored('anthropic_key'), AnthropicKey);
  assert.equal(stored('openai_key'), OpenAiKey);
  assert.equal(stored('auth_token'), Token);
});

test('a sign-out or reset the locked keyring refuses fails and says why', async () => {
  await withProgram(async ({ invoke }) => {
    assert.deepEqual(await invoke('save_config', { config: record }), { v: null });
    assert.equal((await invoke('load_config')).v.auth_token, Token);
    lockKeyring();
    const signOut = await invoke('save_config', { config: { ...record, auth_token: null } });
    assert.equal(signOut.refused, 'cannot remove the sign-in token from the credential store: the keyring is locked');
    const reset = await invoke('reset_config');
    assert.match(reset.refused ?? '', /the keyring is locked/);
  });
  unlockKeyring();
  assert.equal(stored('auth_token'), Token, 'the token is still there, as the refusals said');
});
