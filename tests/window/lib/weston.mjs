// A Wayland desktop for one test: Weston on its headless backend, drawing
// with pixman into memory, with no X server and no input devices, and its
// screenshooter to see what the compositor shows.
import { spawn, execFile } from 'node:child_process';
import { mkdtempSync, mkdirSync, readdirSync, writeFileSync, existsSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { waitFor, withTimeout } from './harness.mjs';
import { removeRuntimeFolder } from './runtime_folder.mjs';

const run = promisify(execFile);

// The desktop's own background where no window is: a colour no page of ours
// uses, so a frame shows at once whether a window covers a pixel.
export const desktopColour = [0xff, 0x00, 0xff];

export async function startWeston({ width = 1100, height = 720 } = {}) {
  // A runtime folder of its own: the socket, and nothing of the session's.
  const runtime = mkdtempSync(join(tmpdir(), 'quorix-wayland-'));
  const socket = 'quorix-wayland-0';
  const config = join(runtime, 'weston.ini');
  // No panel, so the output is the window's alone; no animations, so each
  // frame shows the window itself and not a fade or zoom of it.
  writeFileSync(
    config,
    [
      '[core]',
      'idle-time=0',
      '[shell]',
      'panel-position=none',
      `background-color=0xff${desktopColour.map((c) => c.toString(16).padStart(2, '0')).join('')}`,
      'background-image=',
      'animation=none',
      'close-animation=none',
      'startup-animation=none',
      'focus-animation=none',
      'locking=false',
      '',
    ].join('\n'),
  );
  const log = join(runtime, 'weston.log');
  const env = { ...process.env, XDG_RUNTIME_DIR: runtime };
  delete env.DISPLAY;
  delete env.WAYLAND_DISPLAY;
  const child = spawn(
    'weston',
    [
      '--backend=headless-backend.so',
      '--use-pixman', // the headless backend draws nothing without a renderer
      `--width=${width}`,
      `--height=${height}`,
      `--socket=${socket}`,
      `--config=${config}`,
      '--debug', // lets weston-screenshooter take the output
      `--log=${log}`,
    ],
    { env, stdio: ['ignore', 'ignore', 'pipe'] },
  );
  let stderr = '';
  child.stderr.on('data', (chunk) => (stderr += chunk));
  const exited = new Promise((resolve) => child.on('exit', (code, signal) => resolve({ code, signal })));
  const logText = () => (existsSync(log) ? readFileSync(log, 'utf8') : '') + stderr;

  // A client's environment on this desktop: Wayland only.
  const clientEnv = { ...env, WAYLAND_DISPLAY: socket, GDK_BACKEND: 'wayland' };
  let shots = 0;
  const weston = {
    child,
    exited,
    env: clientEnv,
    log: logText,
    running: () => child.exitCode === null && child.signalCode === null,
    /** Takes the output as the compositor composes it; resolves with the PNG's path. */
    async screenshot() {
      // The screenshooter names its file by the second, in its working
      // folder: each shot gets a folder of its own.
      const folder = join(runtime, 'shots', String(++shots));
      mkdirSync(folder, { recursive: true });
      await run('weston-screenshooter', [], { env: clientEnv, cwd: folder, timeout: 10000 });
      const [file] = readdirSync(folder).filter((name) => name.endsWith('.png'));
      if (!file) throw new Error('weston-screenshooter wrote no picture');
      return join(folder, file);
    },
    async stop() {
      if (weston.running()) {
        child.kill('SIGTERM');
        await withTimeout(exited, 5000, 'weston to end').catch(() => child.kill('SIGKILL'));
      }
      removeRuntimeFolder(runtime);
    },
  };
  try {
    await waitFor(
      () => {
        if (!weston.running()) throw new Error(`weston ended:\n${logText()}`);
        return existsSync(join(runtime, socket));
      },
      { timeout: 15000, what: "weston's socket" },
    );
    // Ready once the desktop shell has drawn its background: frames taken
    // before that are black, which is no window's doing.
    await waitFor(async () => onlyDesktop(await pixelsOf(await weston.screenshot())), {
      timeout: 15000,
      interval: 200,
      what: "weston's desktop background",
    });
  } catch (error) {
    await weston.stop();
    throw error;
  }
  return weston;
}

function onlyDesktop({ rgb }) {
  for (let i = 0; i < rgb.length; i += 3) {
    if (rgb[i] !== desktopColour[0] || rgb[i + 1] !== desktopColour[1] || rgb[i + 2] !== desktopColour[2]) return false;
  }
  return true;
}

/** A PNG's pixels as { width, height, rgb } (three bytes a pixel). */
export async function pixelsOf(png) {
  const { stdout } = await run('convert', [png, '-depth', '8', 'ppm:-'], { encoding: 'buffer', maxBuffer: 64 << 20 });
  // A binary PPM: "P6", the width, the height and 255, then the pixels.
  const header = /^P6\s+(\d+)\s+(\d+)\s+255\s/.exec(stdout.subarray(0, 64).toString('latin1'));
  if (!header) throw new Error(`${png} did not convert to a PPM`);
  const [width, height] = [Number(header[1]), Number(header[2])];
  return { width, height, rgb: stdout.subarray(header[0].length, header[0].length + width * height * 3) };
}
