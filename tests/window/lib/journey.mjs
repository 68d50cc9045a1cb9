// Helpers for the journey tests (journey_*.test.mjs): what screen the window
// shows, pressing buttons by their text, the page's own troubles (unhandled
// promise rejections, errors), whether the window still answers, and
// screenshots of each view at the window's default and minimum sizes, with a
// check that nothing sticks out of the content area.
import { mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { waitFor, withTimeout } from './harness.mjs';
import { layoutFaults } from '../../../ui/tests/page/lib/layout.mjs';

/** The window's size at start, and the smallest it allows. */
export const Sizes = [
  [1100, 720],
  [900, 600],
];

const shotsRoot = process.env.QUORIX_JOURNEY_DIR ?? join(process.cwd(), 'journeys');

const ScreenScript = `
  const has = (selector) => !!document.querySelector(selector);
  let view = 'loading';
  if (has('#mode-title')) view = 'mode';
  else if (has('#sources-title')) view = 'sources';
  else if (has('[data-build-items]')) view = 'build';
  else if (has('section[aria-label=Ask]')) view = 'ask';
  else if (has('section[aria-label=Briefing]')) view = 'briefing';
  else if (has('section[aria-label=Home]')) view = 'home';
  else if (has('section[aria-label=Settings]')) view = 'settings';
  return { view, sidebar: has('nav[aria-label="Views"]') };`;

/** The view the window shows ("mode", "sources", "build", "ask", "briefing", "home", "settings" or "loading") and whether the sidebar is there. */
export const screen = (session) => session.execute(ScreenScript);

export async function waitForScreen(session, view, { sidebar, timeout = 15000 } = {}) {
  let last = null;
  try {
    return await waitFor(
      async () => {
        last = await screen(session);
        return last.view === view && (sidebar === undefined || last.sidebar === sidebar) && last;
      },
      { timeout, what: `the ${view} view${sidebar === undefined ? '' : sidebar ? ' with the sidebar' : ' without the sidebar'}` },
    );
  } catch (error) {
    // Say what was on screen instead, and any alert the page put up.
    const alert = await text(session, '[role=alert]').catch(() => '');
    throw new Error(`${error.message}; the window showed ${JSON.stringify(last)}${alert ? `, alert: ${alert}` : ''}`);
  }
}

/**
 * Opens a view from the sidebar by its label ("Briefing" opens the
 * briefing view) as a user would and waits for it. A click
 * that did not navigate within a few seconds is logged and given once more:
 * WebKitWebDriver has been seen to lose a click on a loaded machine, and the
 * log keeps the trace should the page itself be at fault.
 */
export async function openFromSidebar(session, label) {
  const view = label.toLowerCase();
  const scope = 'nav[aria-label="Views"]';
  await press(session, label, { scope });
  try {
    return await waitForScreen(session, view, { sidebar: true, timeout: 5000 });
  } catch (error) {
    console.error(`the sidebar's "${label}" did not open the ${view} view at the first click (${error.message}); pressing again`);
    await press(session, label, { scope });
    return waitForScreen(session, view, { sidebar: true });
  }
}

export const pageText = (session) => session.execute('return document.getElementById("root")?.innerText ?? ""');
export const titlebarText = (session) => session.execute('return document.querySelector("header[data-quorix-drag-region]")?.innerText ?? ""');
// The text of the last element `selector` finds: in a conversation, the newest answer.
export const text = (session, selector) =>
  session.execute('return [...document.querySelectorAll(arguments[0])].at(-1)?.innerText ?? ""', selector);

export async function waitForText(session, pattern, { selector = '#root', timeout = 15000, what } = {}) {
  return waitFor(
    async () => {
      const shown = await text(session, selector);
      return pattern.test(shown) && shown;
    },
    { timeout, what: what ?? `${pattern} in ${selector}` },
  );
}

/**
 * The first enabled button under `scope` whose text starts with `label` (or,
 * with `anywhere`, holds a line that is `label`), as a WebDriver element.
 */
export function findButton(session, label, scope = '#root', anywhere = false) {
  return session.execute(
    `const [label, scope, anywhere] = arguments;
     const matches = (b) => anywhere
       ? b.innerText.split('\\n').some((line) => line.trim() === label)
       : b.innerText.trim().replace(/\\s+/g, ' ').startsWith(label);
     return [...document.querySelectorAll(scope + ' button')].find((b) => !b.disabled && matches(b)) ?? null;`,
    label,
    scope,
    anywhere,
  );
}

/**
 * Presses a button, found by its text, as a user would (a real click through
 * WebDriver), once it takes clicks: one that is still sliding or fading in
 * is not yet interactable.
 */
export async function press(session, label, { scope = '#root', anywhere = false, timeout = 10000 } = {}) {
  await waitFor(
    async () => {
      const button = await findButton(session, label, scope, anywhere);
      if (!button) return false;
      await session.click(button);
      return true;
    },
    { timeout, what: `the button "${label}" to take a click` },
  );
}

/**
 * Types into the field `selector` as a user would, once it takes input (a
 * view that is still fading in is not yet interactable); `clear` empties it
 * first.
 */
export async function typeInto(session, selector, value, { clear = false } = {}) {
  await waitFor(
    async () => {
      const field = await session.find(selector);
      if (clear) await session.clear(field);
      await session.type(field, value);
      return true;
    },
    { what: `${selector} to take input` },
  );
}

export async function ask(session, question) {
  const input = await waitFor(() => session.find('[aria-label="Ask Quorix"]').catch(() => null), { what: 'the Ask input' });
  await session.clear(input);
  await session.type(input, `${question}\uE007`);
}

/** Records the page's unhandled promise rejections and errors from now on. */
export function watchPage(session) {
  return session.execute(`
    if (!window.__journey) {
      window.__journey = { rejections: [], errors: [] };
      window.addEventListener('unhandledrejection', (event) => {
        const reason = event.reason;
        window.__journey.rejections.push(String((reason && reason.stack) || reason));
      });
      window.addEventListener('error', (event) => window.__journey.errors.push(String(event.message)));
    }
    return true;`);
}

/** What watchPage recorded; `watched` is false when the page was reloaded since (which loses the record). */
export async function pageTroubles(session) {
  return session.execute('return window.__journey ? { watched: true, ...window.__journey } : { watched: false, rejections: [], errors: [] }');
}

/** The window still runs its page: two frames are drawn within 5 s. */
export async function assertResponsive(session, what) {
  const drawn = await withTimeout(
    session.executeAsync(`
      const done = arguments[arguments.length - 1];
      requestAnimationFrame(() => requestAnimationFrame(() => done(true)));`),
    5000,
    `the window to draw a frame (${what})`,
  );
  if (drawn !== true) throw new Error(`the window did not draw (${what})`);
}

const settle = (session) =>
  session.executeAsync(`
    const done = arguments[arguments.length - 1];
    document.fonts.ready.then(() => setTimeout(() => requestAnimationFrame(() => requestAnimationFrame(() => done(true))), 700));`);

/**
 * The screenshots of one journey, under <build>/journeys/<name>/. `shoot`
 * writes <step>-<view>-<w>x<h>.png at each of Sizes and keeps what the
 * layout check finds; `faults` lists them for the end of the journey.
 */
export function screenshots(name) {
  const folder = join(shotsRoot, name);
  // Only this run's pictures: a step that is gone leaves no stale one behind.
  rmSync(folder, { recursive: true, force: true });
  mkdirSync(folder, { recursive: true });
  const faults = [];
  let step = 0;
  return {
    folder,
    faults,
    async shoot(session, label) {
      step += 1;
      for (const [width, height] of Sizes) {
        await session.setRect({ width, height });
        await waitFor(
          async () => {
            const [w, h] = await session.execute('return [window.innerWidth, window.innerHeight]');
            return w === width && h === height;
          },
          { what: `the window at ${width}×${height}` },
        );
        await settle(session);
        const found = await session.execute(`return (${layoutFaults.toString()})()`);
        for (const fault of found) faults.push(`${label} at ${width}×${height}: ${fault}`);
        const png = await session.screenshot();
        writeFileSync(join(folder, `${String(step).padStart(2, '0')}-${label}-${width}x${height}.png`), Buffer.from(png, 'base64'));
      }
      await session.setRect({ width: Sizes[0][0], height: Sizes[0][1] });
    },
  };
}
