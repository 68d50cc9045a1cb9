// A real Xfce panel in the test's session: xfce4-panel with one status tray
// plugin (which hosts StatusNotifierItems and owns
// org.kde.StatusNotifierWatcher itself), along the top of the screen. Its
// configuration is seeded into the session's fresh HOME as the xfconf channel
// file that xfconfd (started by the bus on the panel's first call) reads.
import { spawn } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { waitFor, withTimeout, windowsNamed, x } from './harness.mjs';
import { geometryOf } from './pixels.mjs';

const channelFolder = join(
  process.env.XDG_CONFIG_HOME ?? join(process.env.HOME, '.config'),
  'xfce4',
  'xfconf',
  'xfce-perchannel-xml',
);

// configver 2 is the current layout, so the panel neither migrates it nor
// asks on a first start whether to use the default panels.
const channel = (size) => `<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="${size}"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="systray"/>
  </property>
</channel>
`;

const busCall = (...args) => x('gdbus', 'call', '--session', ...args);

/** The items registered with the panel's watcher, as "<bus name>/<path>" strings. */
export async function registeredItems() {
  const reply = await busCall(
    '--dest', 'org.kde.StatusNotifierWatcher', '--object-path', '/StatusNotifierWatcher',
    '--method', 'org.freedesktop.DBus.Properties.Get', 'org.kde.StatusNotifierWatcher', 'RegisteredStatusNotifierItems',
  );
  return [...reply.matchAll(/'([^']*)'/g)].map((m) => m[1]);
}

async function watcherOwned() {
  const reply = await busCall(
    '--dest', 'org.freedesktop.DBus', '--object-path', '/org/freedesktop/DBus',
    '--method', 'org.freedesktop.DBus.NameHasOwner', 'org.kde.StatusNotifierWatcher',
  );
  return reply.includes('true');
}

/**
 * Starts the panel, `size` pixels high, and waits until it shows and its tray
 * owns the watcher name. `geometry` is the panel window's place on screen.
 */
export async function startXfcePanel({ size = 32 } = {}) {
  mkdirSync(channelFolder, { recursive: true });
  writeFileSync(join(channelFolder, 'xfce4-panel.xml'), channel(size));
  // No window manager runs in the test session; without the flag the panel
  // waits for one before it shows.
  const child = spawn('xfce4-panel', ['--disable-wm-check'], { stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  child.stdout.on('data', (chunk) => (output += chunk));
  child.stderr.on('data', (chunk) => (output += chunk));
  const exited = new Promise((resolve) => child.on('exit', resolve));
  const panel = {
    output: () => output,
    async stop() {
      if (child.exitCode !== null || child.signalCode !== null) return;
      // The panel ends its plugins' wrapper processes as it quits.
      await x('xfce4-panel', '--quit').catch(() => child.kill('SIGTERM'));
      await withTimeout(exited, 10000, 'the panel to quit').catch(() => child.kill('SIGKILL'));
    },
  };
  try {
    const [id] = await waitFor(
      async () => {
        if (child.exitCode !== null) throw new Error(`xfce4-panel ended with ${child.exitCode}`);
        const ids = await windowsNamed('xfce4-panel');
        return ids.length && (await watcherOwned()) && ids;
      },
      { timeout: 20000, what: "the panel's window and its tray's watcher" },
    );
    panel.geometry = await geometryOf(id);
  } catch (error) {
    await panel.stop();
    error.message += `\npanel output:\n${output}`;
    throw error;
  }
  return panel;
}
