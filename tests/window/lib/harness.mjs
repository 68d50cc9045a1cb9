// Shared helpers for the window tests: the program under WebKitWebDriver,
// the program started directly, and looks at the X display.
import { spawn, execFile } from 'node:child_process';
import { createServer } from 'node:net';
import { promisify } from 'node:util';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { after, before } from 'node:test';
import { startFakeMemoryService } from '../../fixtures/fake-memory-service/server.mjs';

const run = promisify(execFile);

export const program = process.env.QUORIX_BINARY;
export const automationProgram = process.env.QUORIX_AUTOMATION_BINARY;
export const configFile = join(
  process.env.XDG_CONFIG_HOME ?? join(process.env.HOME, '.config'),
  'com.quorixos.desktop',
  'config.json',
);

export function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

export async function waitFor(check, { timeout = 10000, interval = 100, what = 'condition' } = {}) {
  const deadline = Date.now() + timeout;
  let last;
  for (;;) {
    try {
      last = await check();
      if (last) return last;
    } catch (error) {
      last = error;
    }
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what} (last: ${last})`);
    await new Promise((r) => setTimeout(r, interval));
  }
}

// A WebDriver session on the automation build of the program.
// With `captureOutput`, what the driver and the program write is kept for
// `output()` instead of going to the test's log. `args` go to the program;
// `env` is the driver's environment, which the program inherits.
export async function startSession({ binary = automationProgram, captureOutput = false, args = [], env = process.env } = {}) {
  const port = await freePort();
  const driver = spawn('WebKitWebDriver', [`--port=${port}`], {
    env,
    stdio: ['ignore', captureOutput ? 'pipe' : 'ignore', captureOutput ? 'pipe' : 'inherit'],
  });
  let output = '';
  driver.stdout?.on('data', (chunk) => (output += chunk));
  driver.stderr?.on('data', (chunk) => (output += chunk));
  const driverExited = new Promise((resolve) => driver.on('exit', resolve));
  const base = `http://127.0.0.1:${port}`;
  const call = async (method, path, body) => {
    const response = await fetch(base + path, {
      method,
      headers: { 'content-type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const reply = await response.json();
    if (reply.value && reply.value.error) throw new Error(`${reply.value.error}: ${reply.value.message}`);
    return reply.value;
  };
  await waitFor(() => call('GET', '/status').then((s) => s.ready !== undefined), { what: 'WebKitWebDriver' });
  const created = await call('POST', '/session', {
    capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary, args } } },
  });
  const id = created.sessionId;
  const session = {
    execute: (script, ...args) => call('POST', `/session/${id}/execute/sync`, { script, args }),
    executeAsync: (script, ...args) => call('POST', `/session/${id}/execute/async`, { script, args }),
    rect: () => call('GET', `/session/${id}/window/rect`),
    setRect: (rect) => call('POST', `/session/${id}/window/rect`, rect),
    title: () => call('GET', `/session/${id}/title`),
    url: () => call('GET', `/session/${id}/url`),
    find: (css) => call('POST', `/session/${id}/element`, { using: 'css selector', value: css }),
    click: (element) => call('POST', `/session/${id}/element/${Object.values(element)[0]}/click`, {}),
    // Types into an element as a user would, key by key ("\uE007" is Enter).
    type: (element, text) => call('POST', `/session/${id}/element/${Object.values(element)[0]}/value`, { text }),
    clear: (element) => call('POST', `/session/${id}/element/${Object.values(element)[0]}/clear`, {}),
    text: (element) => call('GET', `/session/${id}/element/${Object.values(element)[0]}/text`),
    // The window as the X server shows it, as a base64 PNG: what a user sees.
    // (WebDriver's own screenshot waits for the page's next frame, which a
    // web view drawing directly never sends while nothing on it changes.)
    async screenshot() {
      const [window] = await windowsNamed('Quorix Desktop');
      if (!window) throw new Error('no window named "Quorix Desktop" to photograph');
      const { stdout } = await run('import', ['-window', window, 'png:-'], { env: process.env, encoding: 'buffer', maxBuffer: 64 << 20 });
      return stdout.toString('base64');
    },
    output: () => output,
    async close() {
      await call('DELETE', `/session/${id}`).catch(() => {});
      driver.kill();
      await driverExited;
    },
  };
  return session;
}

// The program started directly, with its exit status and error output.
export function startProgram(binary = program, { env = process.env, args = [], cwd } = {}) {
  const child = spawn(binary, args, { env, cwd, stdio: ['ignore', 'pipe', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (chunk) => (stderr += chunk));
  child.stdout.resume();
  const exited = new Promise((resolve) => child.on('exit', (code, signal) => resolve({ code, signal })));
  return {
    child,
    exited,
    stderr: () => stderr,
    stop: () => child.exitCode === null && child.kill('SIGTERM'),
    // Every thread's stack, for a program that does not do what it should.
    stacks: () => stacksOf(child.pid),
  };
}

export async function stacksOf(pid) {
  try {
    const { stdout } = await run('gdb', ['-p', String(pid), '-batch', '-ex', 'thread apply all bt 30'], {
      env: process.env,
      timeout: 30000,
    });
    return stdout;
  } catch (error) {
    return `no stacks: ${error.message}`;
  }
}

export async function withTimeout(promise, ms, what) {
  let timer;
  const timeout = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`timed out after ${ms} ms: ${what}`)), ms);
  });
  try {
    return await Promise.race([promise, timeout]);
  } finally {
    clearTimeout(timer);
  }
}

export async function x(tool, ...args) {
  const { stdout } = await run(tool, args, { env: process.env });
  return stdout.trim();
}

// X window ids whose title is exactly `title` ([] when none).
export async function windowsNamed(title) {
  try {
    return (await x('xdotool', 'search', '--onlyvisible', '--name', `^${title}$`)).split('\n').filter(Boolean);
  } catch {
    return [];
  }
}

// The started program's window, once it shows. A slow start on a busy machine
// gets half a minute; a program that ended or never showed says why.
export async function windowOf(started, title = 'Quorix Desktop') {
  try {
    const [id] = await waitFor(
      async () => {
        if (started.child.exitCode !== null) throw new Error(`the program ended with ${started.child.exitCode}`);
        const ids = await windowsNamed(title);
        return ids.length && ids;
      },
      { timeout: 30000, what: `the window "${title}"` },
    );
    return id;
  } catch (error) {
    error.message += `\nprogram output:\n${started.stderr()}`;
    if (started.child.exitCode === null) error.message += `\n${await started.stacks()}`;
    throw error;
  }
}

export async function focusedWindowName() {
  try {
    return await x('xdotool', 'getwindowfocus', 'getwindowname');
  } catch {
    return '';
  }
}

// Sends the window the system's close command (WM_DELETE_WINDOW), as a
// window manager does for Alt+F4 or a close button.
export function closeWindow(windowId) {
  return run('/usr/bin/python3', [join(import.meta.dirname, 'close_window.py'), windowId], { env: process.env });
}

// Writes the configuration file a returning user has: onboarding done and
// the memory service at `apiUrl`.
export function writeReturningUserConfig(apiUrl, fields = {}) {
  mkdirSync(dirname(configFile), { recursive: true });
  writeFileSync(configFile, JSON.stringify(returningUserConfig(apiUrl, fields), null, 2));
}

// The file's content for a returning user, for a home elsewhere.
export function returningUserConfig(apiUrl, fields = {}) {
  const record = {
    api_url: apiUrl,
    auth_token: null,
    connected_sources: [],
    deployment_mode: 'hybrid',
    first_launch: false,
    onboarding_done: true,
    workspace_id: null,
    workspace_name: 'Acme Corp',
    ...fields,
  };
  return { quorix_config: record };
}

export function readConfig() {
  return existsSync(configFile) ? readFileSync(configFile, 'utf8') : null;
}

/**
 * For a test file whose cases share one program: starts the fake memory
 * service on loopback and a WebDriver session of the program before the
 * first case, and ends both after the last. Read `.session` and `.fake`
 * inside the cases.
 */
export function sharedSessionWithService() {
  const shared = { session: null, fake: null };
  before(async () => {
    shared.fake = await startFakeMemoryService({ port: 0 });
    shared.session = await startSession();
  });
  after(async () => {
    await shared.session?.close();
    await shared.fake?.close();
  });
  return shared;
}
