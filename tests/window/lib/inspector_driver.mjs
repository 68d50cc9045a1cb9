// WebKitWebDriver attached to a program started by the test itself, through
// the inspector server of the automation build (WEBKIT_INSPECTOR_SERVER), so
// that the test keeps the program's exit status and error output. A driver
// asked for a session before that server listens waits for it without end,
// so it starts once the server is there.
import { spawn } from 'node:child_process';
import { connect } from 'node:net';
import { freePort, waitFor } from './harness.mjs';

// Resolves once something listens on host:port.
const listening = (host, port) =>
  new Promise((resolve) => {
    const socket = connect({ host, port }, () => (socket.end(), resolve(true)));
    socket.once('error', () => resolve(false));
  });

/** An address for the program's inspector server: WEBKIT_INSPECTOR_SERVER's value. */
export const inspectorAddress = async () => `127.0.0.1:${await freePort()}`;

/** A WebDriver session on `started` (startProgram's record), whose inspector server is at `inspector`. */
export async function attachDriver(started, inspector, env) {
  const [host, inspectorPort] = inspector.split(':');
  await waitFor(
    () => {
      if (started.child.exitCode !== null) throw new Error(`the program ended:\n${started.stderr()}`);
      return listening(host, Number(inspectorPort));
    },
    { timeout: 20000, what: "the program's inspector server" },
  );
  const port = await freePort();
  const child = spawn('WebKitWebDriver', [`--port=${port}`, `--target=${inspector}`], { env, stdio: ['ignore', 'ignore', 'inherit'] });
  const call = async (method, path, body) => {
    const response = await fetch(`http://127.0.0.1:${port}${path}`, {
      method,
      headers: { 'content-type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
      signal: AbortSignal.timeout(20000),
    });
    const { value } = await response.json();
    if (value?.error) throw new Error(`${value.error}: ${value.message}`);
    return value;
  };
  await waitFor(() => call('GET', '/status').then((s) => s.ready !== undefined), { what: 'WebKitWebDriver' });
  const { sessionId } = await call('POST', '/session', { capabilities: { alwaysMatch: {} } });
  const element = (handle) => Object.values(handle)[0];
  return {
    child,
    execute: (script, ...args) => call('POST', `/session/${sessionId}/execute/sync`, { script, args }),
    executeAsync: (script, ...args) => call('POST', `/session/${sessionId}/execute/async`, { script, args }),
    title: () => call('GET', `/session/${sessionId}/title`),
    find: (css) => call('POST', `/session/${sessionId}/element`, { using: 'css selector', value: css }),
    // A click as WebKit's automation gives one: pointer events into the web
    // view, not through the compositor.
    click: (handle) => call('POST', `/session/${sessionId}/element/${element(handle)}/click`, {}),
    close: () => child.kill(),
  };
}
