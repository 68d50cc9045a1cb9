// The test tray host (tray_host.py): a StatusNotifierWatcher on the session
// bus that reports the items that register and drives them on request.
import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';
import { join } from 'node:path';
import { waitFor, withTimeout } from './harness.mjs';

export async function startTrayHost() {
  const child = spawn('/usr/bin/python3', [join(import.meta.dirname, 'tray_host.py')], {
    stdio: ['pipe', 'pipe', 'inherit'],
  });
  const exited = new Promise((resolve) => child.on('exit', (code, signal) => resolve({ code, signal })));
  const events = [];
  const pending = new Map();
  let next = 1;
  createInterface({ input: child.stdout }).on('line', (line) => {
    const message = JSON.parse(line);
    if (message.reply === undefined) {
      events.push(message);
      return;
    }
    const { resolve, reject } = pending.get(message.reply);
    pending.delete(message.reply);
    if ('error' in message) reject(new Error(message.error));
    else resolve(message.value);
  });

  const request = (cmd, args = {}) =>
    withTimeout(
      new Promise((resolve, reject) => {
        const id = next++;
        pending.set(id, { resolve, reject });
        child.stdin.write(JSON.stringify({ id, cmd, ...args }) + '\n');
      }),
      15000,
      `the tray host's answer to ${cmd}`,
    );

  const host = {
    events,
    // The first event of `kind` (and `service`, when given) after `since`
    // events; waits for it.
    event: (kind, { service, since = 0, timeout = 15000 } = {}) =>
      waitFor(
        () =>
          events.slice(since).find((e) => e.event === kind && (service === undefined || e.service === service)),
        { timeout, what: `the tray host to report ${kind}` },
      ),
    properties: (service) => request('properties', { service }),
    layout: (service) => request('layout', { service }),
    activate: (service) => request('activate', { service }),
    click: (service, label) => request('click', { service, label }),
    hasOwner: (name) => request('has_owner', { name }),
    async stop() {
      if (child.exitCode !== null || child.signalCode !== null) return;
      child.stdin.end();
      await withTimeout(exited, 10000, 'the tray host to end').catch(() => child.kill('SIGKILL'));
    },
  };
  const { event } = await waitFor(() => events.find((e) => e.event === 'ready' || e.event === 'lost'), {
    timeout: 15000,
    what: 'the tray host to own the watcher name',
  });
  if (event === 'lost') {
    await host.stop();
    throw new Error('another tray host owns org.kde.StatusNotifierWatcher');
  }
  return host;
}
