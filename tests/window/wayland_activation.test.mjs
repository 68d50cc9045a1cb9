// A second start on a Wayland desktop that guards the focus: sway, which
// hands the focus to a window only with a valid xdg_activation_v1 token.
// A launcher asks the compositor for a token and gives it to the start it
// makes (XDG_ACTIVATION_TOKEN, or DESKTOP_STARTUP_ID from older ones); the
// second start hands it to the running program, whose window takes the
// focus from the window the user was in. Without one, GTK asks for a token
// of its own, with no input serial behind it, and sway refuses it: "unknown
// token" in its log, and the window stays behind.
//
// A tray host does as a launcher does: it gives the icon a token before a
// click or a menu entry (the StatusNotifierItem ProvideXdgActivationToken),
// and the window the click brings forward takes the focus with it.
//
// Headless sway has no input devices, so the token comes from a small
// client that asks for one without a serial, as a launcher with no input of
// its own would; sway 1.7's own `exec` gives none. The tray host is the
// stand-in of the tray tests, on the bus of sway's user.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { program, waitFor, withTimeout } from './lib/harness.mjs';
import { startSway } from './lib/sway.mjs';
import { startTrayHost } from './lib/tray_host.mjs';

const ours = 'com.quorixos.desktop';
const other = 'org.freedesktop.weston.flower';
const refused = /Rejecting activate request: unknown token/;

let sway;
let binary;
let first;
let flower;
let tray;

const record = {
  quorix_config: {
    // Nothing listens there: the service's state is not what this test is about.
    api_url: 'http://127.0.0.1:9',
    auth_token: null,
    connected_sources: [],
    deployment_mode: 'hybrid',
    first_launch: false,
    onboarding_done: true,
    workspace_id: null,
    workspace_name: 'Acme Corp',
  },
};

// The user works in another window.
async function focusOther() {
  await sway.command(`[app_id="${other}"] focus`);
  await waitFor(async () => (await sway.window(other))?.focused, { what: 'the other window to have the focus' });
}

// A second start as a launcher makes it; resolves once it has ended, with
// the part of sway's log written since it began.
async function secondStart({ env = {}, args = [] } = {}) {
  const from = sway.log().length;
  const second = sway.start(binary, args, env);
  const { code } = await withTimeout(second.exited, 10000, 'the second start to end');
  assert.equal(code, 0, second.output());
  return { since: () => sway.log().slice(from) };
}

// The processes `pid` started, each with its environment's variables.
function childrenOf(pid) {
  const found = [];
  for (const entry of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      // pid (name) state ppid …: the name may hold spaces and brackets.
      const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (parent !== pid) continue;
      const variables = readFileSync(`/proc/${entry}/environ`, 'utf8').split('\0');
      found.push({ name: stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')')), variables });
    } catch {
      // ended meanwhile
    }
  }
  return found;
}

before(async () => {
  // smart: a window on the visible workspace takes the focus, one elsewhere
  // is marked urgent (sway's default marks it urgent everywhere).
  sway = await startSway({
    config: ['focus_on_window_activation smart'],
    files: { '.config/com.quorixos.desktop/config.json': JSON.stringify(record) },
  });
  binary = sway.share(program);
  flower = sway.start('weston-flower');
  await waitFor(() => sway.window(other), { timeout: 15000, what: 'the other window' });
  // Started as a launcher starts it, with a token of its own.
  first = sway.start(binary, [], { XDG_ACTIVATION_TOKEN: await sway.activationToken() });
  await waitFor(
    async () => {
      if (first.child.exitCode !== null) throw new Error(`the program ended:\n${first.output()}`);
      return sway.window(ours);
    },
    { timeout: 30000, what: 'the window on sway' },
  );
  tray = await startTrayHost({ launch: (script) => sway.spawn('/usr/bin/python3', [sway.share(script)], { stdio: ['pipe', 'pipe', 'inherit'] }) });
});

after(async () => {
  await tray?.stop();
  first?.stop();
  if (first) await withTimeout(first.exited, 5000, 'the program to end').catch(() => first.child.kill('SIGKILL'));
  flower?.stop();
  await sway?.stop();
});

test('without a token the running window is not raised: sway refuses the one GTK asks for itself', async () => {
  await focusOther();
  const { since } = await secondStart();
  // The program did ask; sway said no.
  await waitFor(() => refused.test(since()), { what: `"unknown token" in sway's log:\n${since()}` });
  assert.deepEqual(
    { ours: (await sway.window(ours)).focused, other: (await sway.window(other)).focused },
    { ours: false, other: true },
  );
});

test('a second start with the launcher\'s token raises and focuses the running window', async () => {
  const cases = [
    { what: 'XDG_ACTIVATION_TOKEN', env: (token) => ({ XDG_ACTIVATION_TOKEN: token }) },
    { what: 'the desktop entry\'s "Ask Quorix" (--ask)', env: (token) => ({ XDG_ACTIVATION_TOKEN: token }), args: ['--ask'] },
    { what: 'an older launcher\'s DESKTOP_STARTUP_ID', env: (token) => ({ DESKTOP_STARTUP_ID: token }) },
  ];
  for (const { what, env, args } of cases) {
    await focusOther();
    const { since } = await secondStart({ env: env(await sway.activationToken()), args });
    await waitFor(async () => (await sway.window(ours)).focused, { what: `the window to take the focus (${what}):\n${since()}` });
    assert.equal((await sway.window(other)).focused, false, what);
    // One activation, with the launcher's token: none of the program's own.
    assert.doesNotMatch(since(), refused, what);
  }
});

test("the tray host's token raises and focuses the window from the icon and from its menu", async () => {
  const { service } = await tray.event('registered');
  const cases = [
    { what: 'a click on the icon', click: (token) => tray.activate(service, { token }) },
    { what: '"Open Quorix"', click: (token) => tray.click(service, 'Open Quorix', { token }) },
    { what: '"Ask Quorix"', click: (token) => tray.click(service, 'Ask Quorix', { token }) },
    { what: '"View Morning Briefing"', click: (token) => tray.click(service, 'View Morning Briefing', { token }) },
  ];
  for (const { what, click } of cases) {
    await focusOther();
    const from = sway.log().length;
    await click(await sway.activationToken());
    const since = () => sway.log().slice(from);
    await waitFor(async () => (await sway.window(ours)).focused, { what: `the window to take the focus (${what}):\n${since()}` });
    assert.equal((await sway.window(other)).focused, false, what);
    assert.doesNotMatch(since(), refused, what);
  }
});

test('a token the tray host gave for an entry that shows nothing is not used by a later click', async () => {
  const { service } = await tray.event('registered');
  await focusOther();
  const from = sway.log().length;
  const since = () => sway.log().slice(from);
  await tray.click(service, 'Sync Now', { token: await sway.activationToken() });
  // The host gives none for this click: the window comes forward as a start
  // without one does, and sway keeps it behind.
  await tray.activate(service);
  await waitFor(() => refused.test(since()), { what: `"unknown token" in sway's log:\n${since()}` });
  assert.deepEqual(
    { ours: (await sway.window(ours)).focused, other: (await sway.window(other)).focused },
    { ours: false, other: true },
  );
});

test('with the window on a workspace not shown, the token marks it urgent instead', async () => {
  await sway.command(`[app_id="${ours}"] move container to workspace 2`);
  await focusOther();
  const { since } = await secondStart({ env: { XDG_ACTIVATION_TOKEN: await sway.activationToken() } });
  await waitFor(async () => (await sway.window(ours)).urgent, { what: `the window marked urgent:\n${since()}` });
  const shown = await sway.window(ours);
  assert.deepEqual({ workspace: shown.workspace, focused: shown.focused }, { workspace: '2', focused: false });
  assert.doesNotMatch(since(), refused);
  assert.equal(first.child.exitCode, null, `the program ended:\n${first.output()}`);
});

test('the launcher\'s token goes no further than the program: what it starts is not given it', async () => {
  // WebKit's network and web processes, started once the page loads.
  const children = await waitFor(() => {
    const now = childrenOf(first.child.pid);
    return now.some((child) => /WebKitWebProces/.test(child.name)) && now;
  }, { timeout: 20000, what: "the program's web process" });
  for (const { name, variables } of children) {
    assert.deepEqual(variables.filter((v) => v.startsWith('XDG_ACTIVATION_TOKEN=')), [], name);
  }
});
