// The caption buttons on a Wayland desktop that keeps GNOME's own setting,
// the button layout in org.gnome.desktop.wm.preferences button-layout, in
// dconf. GTK's Wayland backend reads that key as gtk-decoration-layout
// (GNOME's "appmenu" as GTK's "menu") and follows its changes; the host
// watches GtkSettings as on X11.
//
// On Weston's headless backend the buttons follow `gsettings set` while the
// program runs, Maximize and Restore maximise and restore the window as
// Weston draws it, Minimize takes it off Weston's output, and Close ends the
// program with status 0. On sway's, which tiles, the buttons follow the
// setting too, a tiled window is maximised as far as sway tells GTK, and
// Minimize does nothing: sway ignores the request.
//
// Neither has a seat here, so the buttons are clicked through WebKit's
// automation (pointer events into the web view), on the automation build
// started by the test so that its exit status can be read.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { automationProgram, returningUserConfig, startProgram, waitFor, withTimeout, writeReturningUserConfig } from './lib/harness.mjs';
import { attachDriver, inspectorAddress } from './lib/inspector_driver.mjs';
import { captionSides, hasCaptionButton, waitForCaptionSides } from './lib/caption_buttons.mjs';
import { desktopColour, pixelsOf, startWeston } from './lib/weston.mjs';
import { startSway } from './lib/sway.mjs';

const run = promisify(execFile);
const schema = 'org.gnome.desktop.wm.preferences';
// Larger than the window's 1100 × 720, so a maximised window shows.
const output = { width: 1400, height: 900 };
const window = { width: 1100, height: 720 };

let weston;
let env;
let started;
let page;

const gsettings = async (...args) => (await run('gsettings', args, { env, timeout: 10000 })).stdout.trim();
const setLayout = (layout) => gsettings('set', schema, 'button-layout', layout);

/** How much of Weston's output a window covers now, as Weston composes it (0…1). */
async function covered() {
  const { rgb } = await pixelsOf(await weston.screenshot());
  let desktop = 0;
  for (let i = 0; i < rgb.length; i += 3) {
    if (rgb[i] === desktopColour[0] && rgb[i + 1] === desktopColour[1] && rgb[i + 2] === desktopColour[2]) desktop++;
  }
  return 1 - desktop / (rgb.length / 3);
}

/** The size Weston gave the window, as the page inside it measures it. */
const size = () => page.execute('return { width: innerWidth, height: innerHeight }');

const clickIn = async (driven, name) => driven.click(await driven.find(`[data-caption-button][aria-label="${name}"]`));
const click = (name) => clickIn(page, name);

// Close ends the program before WebKit's automation answers the click, so
// the driver's error is no news: the exit status says whether it worked.
const clickClose = (driven) => clickIn(driven, 'Close').catch(() => {});

async function waitForWindow({ cover, width, height }, what) {
  let last;
  await waitFor(
    async () => {
      last = { cover: await covered(), ...(await size()) };
      return Math.abs(last.cover - cover) < 0.001 && last.width === width && last.height === height;
    },
    { what, timeout: 10000, interval: 200 },
  ).catch((error) => {
    error.message += `; Weston showed ${JSON.stringify(last)}`;
    throw error;
  });
}

describe('on Weston', () => {
  before(async () => {
    weston = await startWeston(output);
    // Both the program and gsettings read and write dconf, as on GNOME.
    env = { ...weston.env, GSETTINGS_BACKEND: 'dconf' };
    // dconf's service marks a changed database in the runtime folder, where
    // its readers look; a session hands its environment to the bus at login,
    // so that the services the bus starts share the session's folder.
    // Weston's desktop has a folder of its own, so it is handed on here.
    await run('dbus-update-activation-environment', [`XDG_RUNTIME_DIR=${env.XDG_RUNTIME_DIR}`], { env });
    // Nothing listens there: the service's state is not what this test is about.
    writeReturningUserConfig('http://127.0.0.1:9');
    const inspector = await inspectorAddress();
    started = startProgram(automationProgram, { env: { ...env, WEBKIT_INSPECTOR_SERVER: inspector } });
    page = await attachDriver(started, inspector, env);
    await waitFor(async () => (await captionSides(page)).end.length > 0, { what: 'the caption buttons', timeout: 30000 });
  });

  after(async () => {
    started?.stop();
    if (started) await withTimeout(started.exited, 5000, 'the program to end').catch(() => started.child.kill('SIGKILL'));
    page?.close();
    await weston?.stop();
  });

  test("the buttons follow GNOME's button-layout while the program runs", async () => {
    // Nothing set: GNOME's own default.
    assert.equal(await gsettings('get', schema, 'button-layout'), "'appmenu:close'");
    const layouts = [
      { layout: null, start: [], end: ['Close'] },
      { layout: 'close,minimize:', start: ['Close', 'Minimize'], end: [] },
      { layout: ':minimize,maximize,close', start: [], end: ['Minimize', 'Maximize', 'Close'] },
      { layout: 'appmenu:close', start: [], end: ['Close'] },
      { layout: 'close:minimize,maximize', start: ['Close'], end: ['Minimize', 'Maximize'] },
    ];
    for (const { layout, start, end } of layouts) {
      if (layout !== null) await setLayout(layout);
      await waitForCaptionSides(page, { start, end }, `the buttons of ${layout ?? "GNOME's default"}`);
    }
  });

  test('Maximize and Restore maximise and restore the window as Weston shows it', async () => {
    await setLayout(':minimize,maximize,close');
    await waitForCaptionSides(page, { start: [], end: ['Minimize', 'Maximize', 'Close'] }, 'the three at the end');
    const restored = { cover: (window.width * window.height) / (output.width * output.height), ...window };
    await waitForWindow(restored, 'the window at its own size');

    await click('Maximize');
    await waitForWindow({ cover: 1, ...output }, 'Weston to maximise the window over its whole output');
    await waitFor(() => hasCaptionButton(page, 'Restore'), { what: 'the button to offer Restore' });
    assert.equal(await hasCaptionButton(page, 'Maximize'), false);

    await click('Restore');
    await waitForWindow(restored, 'Weston to give the window its size back');
    await waitFor(() => hasCaptionButton(page, 'Maximize'), { what: 'the button to offer Maximize again' });
  });

  // xdg-shell tells a client nothing of minimising, and Weston 10 offers no
  // xdg_activation_v1, so nothing the program does brings the window back
  // (not even the tray's "Open Quorix"): this comes last but for Close.
  test('Minimize takes the window off Weston\'s output', async () => {
    await click('Minimize');
    await waitFor(async () => (await covered()) === 0, { what: 'Weston to take the window off its output' });
    // GTK asked, and was told nothing: the frame stays as it was.
    assert.equal(await hasCaptionButton(page, 'Maximize'), true);
  });

  test('Close ends the program with status 0, Weston still running', async () => {
    assert.equal(started.child.exitCode, null, `the program ended early:\n${started.stderr()}`);
    await clickClose(page);
    const { code, signal } = await withTimeout(started.exited, 10000, 'the program to end after Close');
    assert.deepEqual({ code, signal }, { code: 0, signal: null }, started.stderr());
    assert.doesNotMatch(started.stderr(), /Error \d+ \(.*\) dispatching to Wayland display|Error reading events from display/);
    assert.ok(weston.running(), `weston ended:\n${weston.log()}`);
  });
});

describe('on sway', () => {
  const ours = 'com.quorixos.desktop';
  let sway;
  let program;
  let driven;
  const dconf = { GSETTINGS_BACKEND: 'dconf' };

  before(async () => {
    // sway's bus starts dconf's service with the desktop's runtime folder.
    sway = await startSway({
      files: { '.config/com.quorixos.desktop/config.json': JSON.stringify(returningUserConfig('http://127.0.0.1:9')) },
    });
    const inspector = await inspectorAddress();
    program = sway.start(sway.share(automationProgram), [], { ...dconf, WEBKIT_INSPECTOR_SERVER: inspector });
    driven = await attachDriver({ child: program.child, stderr: program.output }, inspector, process.env);
    await waitFor(async () => (await captionSides(driven)).end.length > 0, { what: 'the caption buttons', timeout: 30000 });
  });

  after(async () => {
    driven?.close();
    program?.stop();
    if (program) await withTimeout(program.exited, 5000, 'the program to end').catch(() => program.child.kill('SIGKILL'));
    await sway?.stop();
  });

  test('the buttons follow the setting, a tiled window shows as maximised, and Minimize is ignored', async () => {
    await sway.run('gsettings', ['set', schema, 'button-layout', 'close,minimize,maximize:'], dconf);
    // sway tells GTK 3 of tiling as maximised (GTK's xdg_toplevel has no tiled states).
    await waitForCaptionSides(driven, { start: ['Close', 'Minimize', 'Restore'], end: [] }, 'the three at the start');

    const before = await sway.window(ours);
    await clickIn(driven, 'Minimize');
    // Nothing is to happen: a moment for sway to have done it.
    await new Promise((resolve) => setTimeout(resolve, 700));
    const tree = JSON.parse(await sway.run('swaymsg', ['-t', 'get_tree', '--raw']));
    const shown = [];
    const walk = (node) => {
      if (node.app_id === ours) shown.push(node.visible);
      for (const child of [...(node.nodes ?? []), ...(node.floating_nodes ?? [])]) walk(child);
    };
    walk(tree);
    assert.deepEqual({ visible: shown, focused: (await sway.window(ours)).focused }, { visible: [true], focused: before.focused });
  });

  test('Close ends the program with status 0', async () => {
    await clickClose(driven);
    const { code } = await withTimeout(program.exited, 10000, 'the program to end after Close');
    assert.equal(code, 0, program.output());
    assert.ok(sway.running(), `sway ended:\n${sway.log()}`);
  });
});
