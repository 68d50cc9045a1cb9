// The real window as a screen reader reads it through AT-SPI: the titlebar's
// status and version, the sidebar and the views' landmarks, an answer told
// through a live region, and one pass with the keyboard alone through every
// view, in which Tab reaches each control and Escape closes the sign-in.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { join } from 'node:path';
import { startSession, waitFor, windowsNamed, withTimeout, writeReturningUserConfig, x } from './lib/harness.mjs';
import { installRecordingHandler } from './lib/default_handler.mjs';
import { jsonLineRequests } from './lib/json_lines.mjs';
import { startFakeMemoryService } from '../fixtures/fake-memory-service/server.mjs';

const SidebarEntries = ['Home', 'Ask', 'Briefing', 'Sources', 'Settings'];
// Each view, as its sidebar entry opens it, and the name of its region. The
// Sources view is named by its heading, the others as the sidebar names them.
const Views = [
  { entry: 'Home', region: 'Home' },
  { entry: 'Ask', region: 'Ask' },
  { entry: 'Briefing', region: 'Briefing' },
  { entry: 'Sources', region: 'Sources' },
  { entry: 'Settings', region: 'Settings' },
];
const Question = 'What needs my attention on our projects?';
const AnswerStart = 'Project Phoenix is 11 days behind';
// More Tab presses than any view has controls: a pass that never comes back
// to where it started has lost the focus somewhere.
const MaxTabs = 80;

// --- The accessibility bus and the reader on it ------------------------------

// The session runs without it (NO_AT_BRIDGE, GTK_A11Y=none); this test starts
// its own bus, so the program's toolkit bridge and the reader meet on it.
async function startAccessibilityBus() {
  const launcher = spawn('/usr/libexec/at-spi-bus-launcher', ['--launch-immediately'], { detached: true, stdio: 'ignore' });
  const exited = new Promise((resolve) => launcher.on('exit', resolve));
  const busOwned = async () =>
    /boolean true/.test(
      await x('dbus-send', '--session', '--print-reply', '--dest=org.freedesktop.DBus', '/org/freedesktop/DBus',
        'org.freedesktop.DBus.NameHasOwner', 'string:org.a11y.Bus'),
    );
  await waitFor(busOwned, { what: 'the accessibility bus launcher' });
  const address = await x('dbus-send', '--session', '--print-reply', '--dest=org.a11y.Bus', '/org/a11y/bus', 'org.a11y.Bus.GetAddress');
  assert.match(address, /unix:/, 'the launcher gives the accessibility bus an address');
  return {
    async stop() {
      if (launcher.exitCode !== null || launcher.signalCode !== null) return;
      // The launcher and the bus it started share their process group.
      process.kill(-launcher.pid, 'SIGTERM');
      await withTimeout(exited, 5000, 'the accessibility bus to end').catch(() => process.kill(-launcher.pid, 'SIGKILL'));
    },
  };
}

function startReader() {
  const child = spawn('/usr/bin/python3', [join(import.meta.dirname, 'lib', 'read_accessible_tree.py')], {
    stdio: ['pipe', 'pipe', 'inherit'],
  });
  const exited = new Promise((resolve) => child.on('exit', resolve));
  let ready;
  const readyOnce = new Promise((resolve) => (ready = resolve));
  const request = jsonLineRequests(child, { what: 'the reader', onEvent: (event) => event.event === 'ready' && ready() });
  return {
    ready: () => withTimeout(readyOnce, 15000, 'the reader to listen on the accessibility bus'),
    tree: (pid) => request('tree', { pid }),
    focus: () => request('focus'),
    announcements: (since = 0) => request('announcements', { since }),
    async stop() {
      if (child.exitCode !== null || child.signalCode !== null) return;
      child.stdin.end();
      await withTimeout(exited, 5000, 'the reader to end').catch(() => child.kill('SIGKILL'));
    },
  };
}

// --- Reading the tree ---------------------------------------------------------

function* nodesOf(node) {
  yield node;
  for (const child of node.children ?? []) yield* nodesOf(child);
}
/** The nodes from `root` down to the one with `id`, both included; null when it is not there. */
function pathTo(root, id) {
  if (root.id === id) return [root];
  for (const child of root.children ?? []) {
    const path = pathTo(child, id);
    if (path) return [root, ...path];
  }
  return null;
}
const find = (node, match) => [...nodesOf(node)].find(match);
const landmark = (node, role) => find(node, (n) => n.attributes['xml-roles'] === role);
const has = (node, state) => node.states.includes(state);
/** The view's region in the main landmark. */
const shownRegion = (doc) => find(landmark(doc, 'main') ?? doc, (n) => n !== doc && n.attributes['xml-roles'] === 'region');
const currentPage = (doc) => [...nodesOf(landmark(doc, 'navigation'))].filter((n) => n.attributes.current === 'page').map((n) => n.name);
// The text a screen reader reads out of a node: its own text, or when it has
// no text interface (WebKit gives none to a container of blocks), that of the
// nodes inside it, in order.
const readable = (node) => node.text ?? (node.children ?? []).map(readable).filter(Boolean).join(' ');
const said = (node) => `${node.role} "${node.name}"${node.description ? ` (${node.description})` : ''}`;

/**
 * Where Tab should stop: every control the reader finds focusable, enabled
 * and not hidden, except that a tab list and a radio group are one stop each,
 * their selected tab or checked radio; the arrow keys move inside them.
 */
function tabStops(documentNode) {
  return [...nodesOf(documentNode)].filter(
    (n) =>
      n !== documentNode &&
      has(n, 'focusable') &&
      has(n, 'enabled') &&
      (has(n, 'visible') || has(n, 'showing')) &&
      (n.role !== 'page tab' || has(n, 'selected')) &&
      (n.role !== 'radio button' || has(n, 'checked')),
  );
}

// --- The program ---------------------------------------------------------------

let bus;
let reader;
let fake;
let session;
let programPid;
let windowId;

before(async () => {
  bus = await startAccessibilityBus();
  reader = startReader();
  await reader.ready();
  installRecordingHandler(); // the sign-in's browser
  fake = await startFakeMemoryService({ port: 0, demo: true });
  // Gmail not connected, so the Sources view offers its sign-in.
  fake.control.setConnector('gmail', { connected: false, last_sync_at: null });
  writeReturningUserConfig(fake.url);
  const env = { ...process.env };
  delete env.NO_AT_BRIDGE;
  delete env.GTK_A11Y;
  session = await startSession({ env });
  [windowId] = await waitFor(async () => {
    const ids = await windowsNamed('Quorix Desktop');
    return ids.length && ids;
  }, { timeout: 30000, what: 'the window' });
  programPid = Number(await x('xdotool', 'getwindowpid', windowId));
  await x('xdotool', 'windowfocus', '--sync', windowId);
});

after(async () => {
  await reader?.stop();
  await session?.close();
  await fake?.close();
  await bus?.stop();
});

const tree = () => reader.tree(programPid);
const documentOf = (root) => find(root, (n) => n.role === 'document web');

/** The document once `check` finds what it waits for in it; returns what `check` returned. */
function inDocument(check, what, timeout = 10000) {
  return waitFor(async () => {
    const doc = documentOf(await tree());
    return doc && check(doc);
  }, { timeout, what });
}

/** The focus once it has stayed on one object for a moment: a view may move it as it opens. */
function settledFocus() {
  let last;
  let since = 0;
  return waitFor(async () => {
    const now = await reader.focus();
    if (since === 0 || now?.id !== last?.id) {
      [last, since] = [now, Date.now()];
      return false;
    }
    return Date.now() - since >= 300 && { focus: now };
  }, { interval: 50, what: 'the focus to settle' }).then(({ focus }) => focus);
}

async function press(keys) {
  await x('xdotool', 'key', '--clearmodifiers', keys);
}

/** Presses Tab and returns the object the focus moved to. */
async function tab() {
  const before = await reader.focus();
  await press('Tab');
  return waitFor(async () => {
    const now = await reader.focus();
    return now && now.id !== before?.id && now;
  }, { timeout: 3000, interval: 20, what: `the focus to leave ${before ? said(before) : 'nothing'} on Tab` });
}

/** Tabs until `match` takes the focus. */
async function tabTo(match, what) {
  for (let i = 0; i < MaxTabs; i++) {
    const focus = await tab();
    if (match(focus)) return focus;
  }
  throw new Error(`Tab never reached ${what}`);
}

const sidebarEntry = (name) => (n) => n.role === 'push button' && n.name === name && n.description.startsWith(`${name} (`);

/** Opens a view as a keyboard user does: Tab to its sidebar entry, Enter. Returns the document showing it. */
async function openView(entry) {
  await tabTo(sidebarEntry(entry), `the sidebar entry ${entry}`);
  const before = shownRegion(documentOf(await tree()))?.id;
  await press('Return');
  const doc = await inDocument((d) => shownRegion(d) && shownRegion(d).id !== before && d, `the view ${entry}`);
  await settledFocus();
  return doc;
}

// --- The cases -------------------------------------------------------------------

test('the titlebar: the service status is a polite status region named with its latency, and the state and the version are readable as text', async () => {
  const version = await session.executeAsync(
    `const done = arguments[arguments.length - 1];
     window.__QUORIX_IPC__.invoke('get_app_version').then(done, (e) => done('refused: ' + e));`,
  );
  assert.match(version, /^\d+\.\d+\.\d+/);
  // The first probe may still be under way: "connecting" until it ends.
  const banner = await inDocument(
    (d) => {
      const header = landmark(d, 'banner');
      return /^Memory service online/.test(find(header, (n) => n.role === 'status bar')?.name) && header;
    },
    'the titlebar to say the service is online',
    15000,
  );
  const status = find(banner, (n) => n.role === 'status bar');
  assert.match(status.name, /^Memory service online, \d+ ms$/);
  assert.equal(status.attributes.live, 'polite');
  assert.equal(status.attributes.atomic, 'true');

  // What a screen reader reads out of the bar: the state alone in the region
  // (it speaks that text when the state changes), and the version.
  const faults = [];
  if (readable(status) !== 'Memory service online') faults.push(`the status region's text is "${readable(status)}"`);
  const bannerText = readable(banner);
  if (!bannerText.split(' ').includes(`v${version}`)) faults.push(`the titlebar's text "${bannerText}" has no v${version}`);
  assert.deepEqual(faults, []);
});

test('the sidebar is the navigation "Views" with its five entries named, Home the current page', async () => {
  const doc = await inDocument((d) => landmark(d, 'navigation') && d, 'the sidebar');
  const nav = landmark(doc, 'navigation');
  assert.equal(nav.name, 'Views');
  const entries = [...nodesOf(nav)].filter((n) => n.role === 'push button');
  assert.deepEqual(entries.map((n) => n.name), SidebarEntries);
  assert.ok(entries.every((n) => has(n, 'focusable')), 'every sidebar entry takes the focus');
  assert.deepEqual(currentPage(doc), ['Home']);
});

test('keyboard alone: each view opens from its sidebar entry as a region named for it, and Tab reaches every control in it', async (t) => {
  const faults = [];
  for (const view of Views) {
    // Home is the first view; each other one is opened from the one before.
    const doc = view.entry === 'Home' ? await inDocument((d) => shownRegion(d) && d, 'the first view') : await openView(view.entry);
    const region = shownRegion(doc);
    if (region.name !== view.region) faults.push(`${view.entry}: the view's region is named "${region.name}", not "${view.region}"`);
    const current = currentPage(doc);
    if (current.join() !== view.entry) faults.push(`${view.entry}: the sidebar marks ${current.join() || 'nothing'} as the current page`);

    // One round of Tab, from wherever the focus is back to it.
    const expected = tabStops(doc);
    const visited = [];
    let focus = await settledFocus();
    const start = focus && expected.some((n) => n.id === focus.id) ? focus : await tab();
    visited.push(start);
    for (let i = 0; i < MaxTabs; i++) {
      focus = await tab();
      if (focus.id === start.id) break;
      visited.push(focus);
    }
    if (focus.id !== start.id) faults.push(`${view.entry}: Tab did not come back to ${said(start)} within ${MaxTabs} presses`);

    const visitedIds = new Set(visited.map((n) => n.id));
    const expectedIds = new Set(expected.map((n) => n.id));
    for (const n of expected) if (!visitedIds.has(n.id)) faults.push(`${view.entry}: Tab never reaches ${said(n)}`);
    for (const n of visited) if (!expectedIds.has(n.id)) faults.push(`${view.entry}: Tab stops on ${said(n)}, which is no control of the view`);
    for (const n of visited) if (n.name.trim() === '') faults.push(`${view.entry}: a ${n.role} that Tab reaches has no name`);
    t.diagnostic(`${view.entry}: ${visited.length} Tab stops`);
  }
  assert.deepEqual(faults, []);
});

test('an answer is read out from a polite live region that was there before it, the thread is not live, and the focus stays in the question', async () => {
  const doc = await openView('Ask');
  const input = await waitFor(async () => {
    const focus = await reader.focus();
    return focus?.role === 'entry' && focus.name === 'Ask Quorix' && focus;
  }, { what: 'the focus in the Ask input' });
  // A live region on the page before the answer, so a screen reader already watches it.
  const regionsBefore = new Set([...nodesOf(doc)].filter((n) => n.attributes.live).map((n) => n.id));
  const since = (await reader.announcements()).length;

  await x('xdotool', 'type', '--delay', '10', Question);
  await press('Return');
  const answer = await inDocument(
    (d) => find(d, (n) => n.name === 'Answer' && find(n, (m) => (m.text ?? '').includes(AnswerStart))),
    'the answer',
    20000,
  );
  // The thread grows with every question, so it is not read out whole...
  const threadRegion = pathTo(documentOf(await tree()), answer.id).slice(0, -1).find((n) => n.attributes.live);
  assert.equal(threadRegion, undefined, 'the answer card is inside no live region');
  // ...the answer's words are, once, from a polite region that was there before.
  const spoken = await inDocument(
    (d) => find(d, (n) => n.attributes.live === 'polite' && regionsBefore.has(n.id) && readable(n).includes(AnswerStart)),
    'the answer read out from a polite region',
    10000,
  );

  // What the screen reader was told: text added under that region. AT-SPI
  // delivers the event on its own, so it may reach the reader a moment after
  // the tree already shows the answer.
  const underSpoken = (id) => (pathTo(documentOf(spokenTree), id) ?? []).some((n) => n.id === spoken.id);
  let spokenTree = await tree();
  const told = await waitFor(async () => {
    spokenTree = await tree();
    const found = (await reader.announcements(since)).filter(
      (a) => a.source.attributes['container-live'] === 'polite' && (a.source.id === spoken.id || underSpoken(a.source.id)),
    );
    return found.length > 0 && found;
  }, { timeout: 5000, what: 'the announcement of the answer' }).catch(() => []);
  assert.ok(told.length > 0, 'the answer is announced from the polite region');
  assert.ok(told.every((a) => a.focus?.id === input.id), 'the focus was in the Ask input as the answer arrived');
  const focus = await reader.focus();
  assert.equal(focus?.id, input.id, `the focus is on ${focus ? said(focus) : 'nothing'}, not the Ask input`);
});

test('keyboard alone: Enter on Connect opens the sign-in dialog with the focus in it, and Escape closes it', async () => {
  await openView('Sources');
  const isConnect = (n) => n.role === 'push button' && n.name === 'Connect' && n.description === 'Gmail';
  const connect = await tabTo(isConnect, 'Gmail\'s Connect');
  await press('Return');

  const dialog = await inDocument((d) => find(d, (n) => n.role === 'dialog'), 'the sign-in dialog');
  assert.equal(dialog.name, 'Authorizing Gmail');
  const cancel = find(dialog, (n) => n.role === 'push button' && n.name === 'Cancel');
  assert.ok(cancel, 'the dialog has Cancel');
  await waitFor(async () => (await reader.focus())?.id === cancel.id, { what: 'the focus on the dialog\'s Cancel' });

  await press('Escape');
  await inDocument((d) => !find(d, (n) => n.role === 'dialog'), 'the dialog to close');
  await waitFor(async () => (await reader.focus())?.id === connect.id, { what: 'the focus back on Gmail\'s Connect' });
});
