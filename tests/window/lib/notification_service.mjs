// The stand-in notification service (notification_service.py) on the
// session bus: what it was asked to show, and a user's click or a time-out
// on request.
import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';
import { join } from 'node:path';
import { waitFor, withTimeout } from './harness.mjs';

export async function startNotificationService({ mode = 'show' } = {}) {
  const child = spawn('/usr/bin/python3', [join(import.meta.dirname, 'notification_service.py')], {
    stdio: ['pipe', 'pipe', 'inherit'],
  });
  const exited = new Promise((resolve) => child.on('exit', resolve));
  const events = [];
  createInterface({ input: child.stdout }).on('line', (line) => events.push(JSON.parse(line)));
  const send = (command) => child.stdin.write(JSON.stringify(command) + '\n');
  await waitFor(() => events.some((e) => e.event === 'ready'), { what: 'the stand-in notification service' });
  if (mode !== 'show') send({ cmd: 'mode', mode });
  return {
    notified: () => events.filter((e) => e.event === 'notify'),
    click: (id) => send({ cmd: 'click', id }),
    expire: (id) => send({ cmd: 'expire', id }),
    async stop() {
      if (child.exitCode !== null) return;
      child.stdin.end();
      await withTimeout(exited, 10000, 'the stand-in notification service to end').catch(() => child.kill('SIGKILL'));
    },
  };
}
