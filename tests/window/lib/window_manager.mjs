// A real window manager in the test's session: Xfce's xfwm4, without its
// compositor, so minimise, maximise, stacking and focus are decided as on a
// user's desktop and reported through the EWMH properties a test reads.
import { execFile, spawn } from 'node:child_process';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { waitFor, withTimeout, x } from './harness.mjs';

async function managedBy() {
  try {
    return await x('xprop', '-root', '_NET_SUPPORTING_WM_CHECK');
  } catch {
    return '';
  }
}

export async function startWindowManager() {
  // A display that was busy for a moment at the start is tried again.
  for (let attempt = 1; ; attempt++) {
    try {
      return await startOnce();
    } catch (error) {
      if (attempt === 3 || !/cannot open display/.test(error.message)) throw error;
    }
  }
}

async function startOnce() {
  const child = spawn('xfwm4', ['--compositor=off', '--sm-client-disable'], {
    env: process.env,
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  let stderr = '';
  child.stderr.on('data', (chunk) => (stderr += chunk));
  const exited = new Promise((resolve) => child.on('exit', resolve));
  try {
    await waitFor(async () => {
      if (child.exitCode !== null) throw new Error(`xfwm4 ended with ${child.exitCode}: ${stderr}`);
      return (await managedBy()).includes('window id');
    }, { what: 'xfwm4 to manage the screen', timeout: 15000 });
  } catch (error) {
    child.kill();
    throw error;
  }
  return {
    async stop() {
      if (child.exitCode === null) child.kill();
      await withTimeout(exited, 5000, 'xfwm4 to end').catch(() => child.kill('SIGKILL'));
    },
  };
}

/** The window's _NET_WM_STATE atoms, e.g. ['_NET_WM_STATE_MAXIMIZED_VERT', …]. */
export async function netWmState(windowId) {
  const reply = await x('xprop', '-id', windowId, '_NET_WM_STATE');
  return [...reply.matchAll(/_NET_WM_STATE_[A-Z_]+/g)].map((m) => m[0]);
}

/**
 * Asks the window manager to add or remove up to two states, as its own
 * buttons do: changeNetWmState(id, 'add', '_NET_WM_STATE_MAXIMIZED_VERT', '_NET_WM_STATE_MAXIMIZED_HORZ').
 */
export function changeNetWmState(windowId, action, ...states) {
  return promisify(execFile)('/usr/bin/python3', [join(import.meta.dirname, 'change_net_wm_state.py'), windowId, action, ...states], {
    env: process.env,
  });
}

/** Whether the window manager shows the window minimised (iconic). */
export async function isMinimised(windowId) {
  const state = await x('xprop', '-id', windowId, 'WM_STATE');
  return /window state: Iconic/.test(state);
}
