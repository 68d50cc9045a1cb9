// Debian's Chromium driven through playwright-core, with a fake host bridge in
// every page, the host's side of http_exchange and http_stream played in
// Node, and a record of every request the page makes itself.
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { installFakeHost } from '../../fakeHost.mjs';
import { forwardExchange } from '../../forwardExchange.mjs';
import { streamForwarder } from '../../forwardStream.mjs';

export const chromiumPath = process.env.QUORIX_CHROMIUM ?? '/usr/bin/chromium';

export function launchChromium() {
  return chromium.launch({
    executablePath: chromiumPath,
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  });
}

// Runs in the page before its scripts: keeps every policy violation for the test to read.
function recordPolicyViolations() {
  window.__policyViolations = [];
  document.addEventListener('securitypolicyviolation', (event) => window.__policyViolations.push(`${event.violatedDirective} ${event.blockedURI}`));
}

// Runs in the page before its scripts: keeps every promise rejection that nothing handled.
function recordUnhandledRejections() {
  window.__unhandledRejections = [];
  window.addEventListener('unhandledrejection', (event) => window.__unhandledRejections.push(String(event.reason?.stack ?? event.reason)));
}

/**
 * Opens the document with the shared fake host, driven from the test through
 * `window.__fakeHost`. The requests the page has the host send go out from
 * this process, outside the page and its policy, as the host sends them;
 * `exchanges` keeps their arguments (http_exchange's and http_stream's),
 * `requests` what the page fetched itself.
 * `faults()` gives the page's uncaught errors and unhandled promise rejections so far.
 * @param {import('playwright-core').Browser} browser
 * @param {string} documentUrl
 * @param {import('../../fakeHost.d.mts').FakeHostOptions} host
 * The desktop is a dark one unless `colorScheme` says light, as the host
 * reports the form it shows.
 * @param {{ reducedMotion?: 'reduce' | 'no-preference', colorScheme?: 'dark' | 'light' } & import('../../forwardExchange.d.mts').ForwardOptions} [options]
 */
export async function openDocument(browser, documentUrl, host, { reducedMotion = 'no-preference', colorScheme = 'dark', rewrite = {} } = {}) {
  const context = await browser.newContext({ viewport: { width: 1100, height: 720 }, reducedMotion, colorScheme });
  const page = await context.newPage();
  const requests = [];
  const exchanges = [];
  const errors = [];
  page.on('request', (request) => requests.push(request.url()));
  page.on('pageerror', (error) => errors.push(`uncaught: ${error.stack ?? error.message}`));
  await page.exposeFunction('__fakeHostForward', (args) => {
    exchanges.push(args);
    return forwardExchange(args, { rewrite });
  });
  // A streamed body's text goes into the page as the host's events, each delivered before the next is read.
  const streams = streamForwarder({ rewrite, emit: (piece) => page.evaluate((payload) => window.__fakeHost.emit('http://stream', payload), piece) });
  await page.exposeFunction('__fakeHostStream', (args) => {
    exchanges.push(args);
    return streams.stream(args);
  });
  await page.exposeFunction('__fakeHostStreamStop', (args) => streams.stop(args));
  await page.addInitScript(recordPolicyViolations);
  await page.addInitScript(recordUnhandledRejections);
  await page.addInitScript(installFakeHost, host);
  await page.goto(documentUrl);
  const faults = async () => [...errors, ...(await page.evaluate(() => window.__unhandledRejections)).map((reason) => `unhandled rejection: ${reason}`)];
  return { page, requests, exchanges, faults, close: () => context.close() };
}

/** Saves a screenshot when QUORIX_SCREENSHOT_DIR names a folder. */
export async function screenshot(page, name) {
  const dir = process.env.QUORIX_SCREENSHOT_DIR;
  if (!dir) return;
  mkdirSync(dir, { recursive: true });
  await page.screenshot({ path: join(dir, `${name}.png`) });
}
