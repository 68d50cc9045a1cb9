// The host speaks the desktop's language: under LANG=de_DE.UTF-8 (a locale
// this machine need not have generated) the tray's menu and tooltip and the
// help are German, the page learns the desktop's language, and the
// preference `language` switches the tray to French at once and at the next
// start. The page's titlebar is German too; the window keeps the product's
// name as its title in every language.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { program, startSession, waitFor, windowsNamed } from './lib/harness.mjs';
import { startTrayHost } from './lib/tray_host.mjs';

const german = { ...process.env, LANG: 'de_DE.UTF-8' };
for (const name of ['LANGUAGE', 'LC_ALL', 'LC_MESSAGES']) delete german[name];

const menuOf = async (host, service) =>
  (await host.layout(service)).children.map(({ properties: p }) => (p.type === 'separator' ? '---' : p.label));

async function invoke(session, name, args) {
  const outcome = await session.executeAsync(
    `const done = arguments[arguments.length - 1];
     window.__QUORIX_IPC__.invoke(arguments[0], arguments[1]).then(
       (value) => done({ value }), (failure) => done({ failure: String(failure) }));`,
    name,
    args,
  );
  if ('failure' in outcome) throw new Error(`${name}: ${outcome.failure}`);
  return outcome.value;
}

const GERMAN_MENU = ['Quorix öffnen', 'Quorix fragen', 'Morgenbriefing ansehen', 'Jetzt synchronisieren', '---', 'Quorix beenden'];
const FRENCH_MENU = ['Ouvrir Quorix', 'Interroger Quorix', 'Voir le briefing du matin', 'Synchroniser maintenant', '---', 'Quitter Quorix'];

test('the help is German on a German desktop', () => {
  const help = execFileSync(program, ['--help'], { env: german, encoding: 'utf8' });
  assert.match(help, /^Aufruf: quorix-desktop \[OPTION\]\n/);
  assert.match(help, /\n {2}--help {18}diese Hilfe ausgeben und beenden\n/);
});

test('the tray follows the desktop, then the preference, at once and after a restart', async (t) => {
  const host = await startTrayHost();
  t.after(() => host.stop());

  const session = await startSession({ env: german });
  let closed = false;
  t.after(() => closed || session.close());
  const { service } = await host.event('registered');
  await waitFor(() => windowsNamed('Quorix Desktop').then((ids) => ids.length === 1), { what: 'the window' });

  assert.deepEqual(await invoke(session, 'desktop_language', {}), { language: 'de', locale: 'de-DE' });
  assert.deepEqual(await menuOf(host, service), GERMAN_MENU);
  assert.equal((await host.properties(service)).ToolTip.title, 'Quorix – das Gedächtnis Ihrer Firma');
  assert.equal(await session.title(), 'Quorix Desktop', 'the product’s name in every language');
  // The page's titlebar speaks it too: its service status is named in German.
  const titlebarNames = () =>
    session.execute(
      'return [...document.querySelectorAll("header[data-quorix-drag-region] [aria-label]")].map((e) => e.getAttribute("aria-label")).join(" | ")',
    );
  await waitFor(async () => /Gedächtnisdienst/.test(await titlebarNames()), { what: 'the German titlebar' });
  assert.equal(await session.execute('return document.documentElement.lang'), 'de');

  const saved = await invoke(session, 'save_preferences', { changes: { language: 'fr' } });
  assert.equal(saved.language, 'fr');
  await waitFor(async () => JSON.stringify(await menuOf(host, service)) === JSON.stringify(FRENCH_MENU), {
    what: 'the French menu',
  });
  assert.equal((await host.properties(service)).ToolTip.title, 'Quorix — la mémoire de votre entreprise');
  // The desktop has not changed; the page shows the preference over it.
  assert.deepEqual(await invoke(session, 'desktop_language', {}), { language: 'de', locale: 'de-DE' });
  // Numbers the host writes stay in JSON's form under a German locale.
  const asked = await invoke(session, 'save_preferences', {
    changes: { recent_questions: [{ question: 'Wer?', asked_at: 1765870000000 }] },
  });
  assert.equal(asked.recent_questions[0].asked_at, 1765870000000);

  await session.close();
  closed = true;
  await host.event('unregistered', { service });
  const since = host.events.length;
  const again = await startSession({ env: german });
  t.after(() => again.close());
  const { service: next } = await host.event('registered', { since });
  assert.deepEqual(await menuOf(host, next), FRENCH_MENU, 'the kept preference, from the start');

  await invoke(again, 'save_preferences', { changes: { language: 'system' } });
  await waitFor(async () => JSON.stringify(await menuOf(host, next)) === JSON.stringify(GERMAN_MENU), {
    what: 'the desktop’s German again',
  });
});
