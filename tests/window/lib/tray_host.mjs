// The test tray host (tray_host.py): a StatusNotifierWatcher on the session
// bus that reports the items that register and drives them on request.
import { spawn } from 'node:child_process';
import { join } from 'node:path';
import { waitFor, withTimeout } from './harness.mjs';
import { jsonLineRequests } from './json_lines.mjs';

// `launch(script)` starts the host's process (stdin and stdout piped), for a
// host on another desktop's bus; by default it runs on this session's.
const launchHere = (script) => spawn('/usr/bin/python3', [script], { stdio: ['pipe', 'pipe', 'inherit'] });

export async function startTrayHost({ launch = launchHere } = {}) {
  const child = launch(join(import.meta.dirname, 'tray_host.py'));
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
    // With `token`, the host first gives it to the item (ProvideXdgActivationToken).
    activate: (service, { token } = {}) => request('activate', { service, token }),
    click: (service, label, { token } = {}) => request('click', { service, label, token }),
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
