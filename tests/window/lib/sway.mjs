// A Wayland desktop that checks activation tokens, for one test: sway on its
// headless backend, drawing with pixman, with no input devices. Its debug
// log says what it did with each activation request, and `swaymsg -t
// get_tree` which window has the focus and which is urgent.
//
// sway refuses to run as root, and window tests run as root: there sway,
// its D-Bus session bus and every client of it run as `nobody`, with a
// runtime folder and a home of their own that belong to it (setpriv drops
// the groups too), and what they run is copied where that user may read it
// (share), whatever folder the checkout is in. As any other user they run
// as that user.
import { spawn, execFile } from 'node:child_process';
import { chmodSync, chownSync, copyFileSync, existsSync, mkdirSync, mkdtempSync, readdirSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, join } from 'node:path';
import { promisify } from 'node:util';
import { waitFor, withTimeout } from './harness.mjs';
import { removeRuntimeFolder } from './runtime_folder.mjs';

const run = promisify(execFile);
const asRoot = process.getuid() === 0;
const nobody = 65534;
const dropToUser = asRoot ? ['setpriv', `--reuid=${nobody}`, `--regid=${nobody}`, '--clear-groups', '--'] : [];

// Spawns `command` as the desktop's user.
function spawnAsUser(command, args, options) {
  const [first, ...rest] = [...dropToUser, command, ...args];
  return spawn(first, rest, options);
}

// A folder that belongs to the desktop's user, readable by it alone.
function ownFolder(path) {
  mkdirSync(path, { recursive: true });
  if (asRoot) chownSync(path, nobody, nobody);
  chmodSync(path, 0o700);
  return path;
}

function writeOwnFile(path, text) {
  writeFileSync(path, text);
  if (asRoot) chownSync(path, nobody, nobody);
}

/**
 * Starts sway with `config` lines (after its defaults) and a home holding
 * `files` (relative path → text) for its clients.
 */
export async function startSway({ config = [], files = {} } = {}) {
  const root = mkdtempSync(join(tmpdir(), 'quorix-sway-'));
  chmodSync(root, 0o755);
  const runtime = ownFolder(join(root, 'runtime'));
  const home = ownFolder(join(root, 'home'));
  for (const [path, text] of Object.entries(files)) {
    const file = join(home, path);
    let folder = home;
    for (const part of path.split('/').slice(0, -1)) ownFolder((folder = join(folder, part)));
    writeOwnFile(file, text);
  }
  const configFile = join(runtime, 'config');
  // This config alone, not /etc/sway/config: no bar, no borders, no keys.
  writeOwnFile(configFile, ['default_border none', 'default_floating_border none', ...config, ''].join('\n'));

  const shared = join(root, 'shared');
  mkdirSync(shared, { mode: 0o755 });
  const share = (file) => {
    const copy = join(shared, basename(file));
    copyFileSync(file, copy);
    chmodSync(copy, 0o755);
    return copy;
  };
  const tokenClient = share(join(import.meta.dirname, 'activation_token.py'));

  const base = { PATH: process.env.PATH, LANG: 'C.UTF-8', XDG_RUNTIME_DIR: runtime, HOME: home };
  const children = [];
  const started = (command, args, env) => {
    const child = spawnAsUser(command, args, { env, stdio: ['ignore', 'pipe', 'pipe'] });
    let output = '';
    child.stdout.on('data', (chunk) => (output += chunk));
    child.stderr.on('data', (chunk) => (output += chunk));
    const exited = new Promise((resolve) => child.on('exit', (code, signal) => resolve({ code, signal })));
    children.push(child);
    return { child, exited, output: () => output, stop: () => child.exitCode === null && child.kill('SIGTERM') };
  };

  const bus = `unix:path=${join(runtime, 'bus')}`;
  const dbus = started('dbus-daemon', ['--session', '--nofork', `--address=${bus}`], base);
  const sway = started('sway', ['--debug', '--config', configFile], {
    ...base,
    WLR_BACKENDS: 'headless',
    WLR_LIBINPUT_NO_DEVICES: '1',
    WLR_RENDERER: 'pixman',
  });

  const desktop = {
    log: sway.output,
    running: () => sway.child.exitCode === null && sway.child.signalCode === null,
    env: null,
    /** Starts a client of the desktop (as its user); `env` is added to its environment. */
    start: (command, args = [], env = {}) => started(command, args, { ...desktop.env, ...env }),
    /** Spawns a client of the desktop (as its user) with `options` as spawn takes them; answers the child. */
    spawn(command, args = [], options = {}) {
      const child = spawnAsUser(command, args, { ...options, env: { ...desktop.env, ...options.env } });
      children.push(child);
      return child;
    },
    /** Runs a command as the desktop's user and answers its output. */
    async run(command, args = [], env = {}) {
      const [first, ...rest] = [...dropToUser, command, ...args];
      const { stdout } = await run(first, rest, { env: { ...desktop.env, ...env }, timeout: 10000 });
      return stdout.trim();
    },
    /** Runs a sway command (criteria and all) through its IPC. */
    command: (text) => desktop.run('swaymsg', [text]),
    /** Every window: its title, app_id, workspace, focused and urgent. */
    async windows() {
      const tree = JSON.parse(await desktop.run('swaymsg', ['-t', 'get_tree', '--raw']));
      const found = [];
      const walk = (node, workspace) => {
        if (node.type === 'workspace') workspace = node.name;
        if ((node.type === 'con' || node.type === 'floating_con') && node.pid) {
          found.push({ name: node.name, app_id: node.app_id, workspace, focused: node.focused, urgent: node.urgent });
        }
        for (const child of [...(node.nodes ?? []), ...(node.floating_nodes ?? [])]) walk(child, workspace);
      };
      walk(tree);
      return found;
    },
    async window(app_id) {
      return (await desktop.windows()).find((w) => w.app_id === app_id);
    },
    /** A fresh activation token, asked for as a launcher asks before it starts a program. */
    activationToken: () => desktop.run('/usr/bin/python3', [tokenClient]),
    /** A copy of `file` the desktop's user may run; answers its path. */
    share,
    async stop() {
      for (const child of children.reverse()) {
        if (child.exitCode !== null || child.signalCode !== null) continue;
        child.kill('SIGTERM');
        await withTimeout(new Promise((resolve) => child.once('exit', resolve)), 5000, 'a client of sway to end').catch(() =>
          child.kill('SIGKILL'),
        );
      }
      removeRuntimeFolder(root);
    },
  };
  try {
    const display = await waitFor(
      () => {
        if (!desktop.running()) throw new Error(`sway ended:\n${sway.output()}`);
        return /Running compositor on wayland display '([^']+)'/.exec(sway.output())?.[1];
      },
      { timeout: 15000, what: "sway's Wayland display" },
    );
    const socket = await waitFor(() => readdirSync(runtime).find((name) => name.startsWith('sway-ipc.')), {
      timeout: 15000,
      what: "sway's IPC socket",
    });
    await waitFor(
      () => {
        if (dbus.child.exitCode !== null) throw new Error(`dbus-daemon ended:\n${dbus.output()}`);
        return existsSync(join(runtime, 'bus'));
      },
      { what: 'the D-Bus session bus of the desktop\'s user' },
    );
    // A client's environment on this desktop: Wayland only, the user's own bus.
    desktop.env = {
      ...base,
      WAYLAND_DISPLAY: display,
      SWAYSOCK: join(runtime, socket),
      GDK_BACKEND: 'wayland',
      DBUS_SESSION_BUS_ADDRESS: bus,
      XDG_CONFIG_HOME: join(home, '.config'),
      XDG_DATA_HOME: join(home, '.local/share'),
      XDG_CACHE_HOME: join(home, '.cache'),
      NO_AT_BRIDGE: '1',
      GTK_A11Y: 'none',
    };
  } catch (error) {
    await desktop.stop();
    throw error;
  }
  return desktop;
}
