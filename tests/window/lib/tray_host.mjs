// The test tray host (tray_host.py): a StatusNotifierWatcher on the session
// bus that reports the items that register and drives them on request.
import { spawn } from 'node:child_process';
import { join } from 'node:path';
import { waitFor, withTimeout } from './harness.mjs';
import { jsonLineRequests } from './json_lines.mjs';

export async function startTrayHost() {
  const child = spawn('/usr/bin/python3', [join(import.meta.dirname, 'tray_host.py')], {
    stdio: ['pipe', 'pipe', 'inherit'],
  });
  const exited = new Promise((resolve) => child.on('exit', (code, signal) => resolve({ code, signal })));
  const events = [];
  const request = jsonLineRequests(child, { what: 'the tray host', onEvent: (event) => events.push(event) });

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
