// A company proxy for one test: Debian's tinyproxy on a free loopback port,
// logging every request it carries. `names` are host names that only the
// proxy can resolve: it runs in a mount namespace of its own whose
// /etc/hosts lists them, so a request for one of them can only succeed
// through the proxy. With `password` ([user, password]) it asks every
// request for them (407), as a company proxy does.
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { freePort, waitFor } from './harness.mjs';

export async function startTinyproxy({ names = [], password } = {}) {
  const folder = mkdtempSync(join(tmpdir(), 'quorix-proxy-'));
  const port = await freePort();
  const log = join(folder, 'tinyproxy.log');
  const config = join(folder, 'tinyproxy.conf');
  const hosts = join(folder, 'hosts');
  writeFileSync(
    config,
    [
      `Port ${port}`,
      'Listen 127.0.0.1',
      'Timeout 30',
      `LogFile "${log}"`,
      'LogLevel Info',
      'MaxClients 20',
      'Allow 127.0.0.1',
      'DisableViaHeader Yes',
      ...(password ? [`BasicAuth ${password[0]} ${password[1]}`] : []),
      '',
    ].join('\n'),
  );
  writeFileSync(hosts, ['127.0.0.1 localhost', ...names.map((name) => `127.0.0.1 ${name}`), ''].join('\n'));
  // Root (the window tests' own network namespace) may make a mount
  // namespace; anyone else asks for a user namespace too.
  const unshare = process.getuid() === 0 ? ['--mount'] : ['--user', '--map-root-user', '--mount'];
  const child = spawn('unshare', [...unshare, '--', 'sh', '-c', 'mount --bind "$1" /etc/hosts && exec tinyproxy -d -c "$2"', 'sh', hosts, config], {
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  let stderr = '';
  child.stderr.on('data', (chunk) => (stderr += chunk));
  const exited = new Promise((resolve) => child.on('exit', resolve));
  const logged = () => (existsSync(log) ? readFileSync(log, 'utf8') : '');
  await waitFor(
    () => {
      if (child.exitCode !== null) throw new Error(`tinyproxy ended: ${stderr}${logged()}`);
      return /Accepting connections/.test(logged());
    },
    { timeout: 10000, what: 'tinyproxy to listen' },
  );
  return {
    host: '127.0.0.1',
    port,
    url: `http://127.0.0.1:${port}`,
    /** The request lines it carried, e.g. "GET http://name:port/health HTTP/1.1". */
    requests: () => [...logged().matchAll(/Request \(file descriptor \d+\): (.*)$/gm)].map((match) => match[1]),
    async stop() {
      if (child.exitCode === null) child.kill('SIGTERM');
      await exited;
      rmSync(folder, { recursive: true, force: true });
    },
  };
}
