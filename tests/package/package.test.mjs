// The Debian package (make package): CPack builds it from this build, lintian
// finds no error in it, its dependencies come from the libraries the program
// links, and the program it installs (dpkg -x into a throw-away root, under
// the private Xvfb session this test runs in) starts, draws its document,
// shows its tray icon and quits with status 0.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { startProgram, waitFor, windowsNamed, withTimeout, x } from '../window/lib/harness.mjs';
import { startTrayHost } from '../window/lib/tray_host.mjs';

const run = promisify(execFile);
const { QUORIX_CPACK: cpack, QUORIX_BUILD_DIR: buildDir } = process.env;
const work = mkdtempSync(join(tmpdir(), 'quorix-package-'));
const root = join(work, 'root');
let deb;

before(async () => {
  await run(cpack, ['-G', 'DEB', '--config', join(buildDir, 'CPackConfig.cmake'), '-B', join(work, 'out')], {
    cwd: buildDir,
    maxBuffer: 1 << 24,
  });
  const built = readdirSync(join(work, 'out')).filter((name) => name.endsWith('.deb'));
  assert.equal(built.length, 1, `one package: ${built}`);
  deb = join(work, 'out', built[0]);
  await run('dpkg', ['-x', deb, root]);
});
after(() => rmSync(work, { recursive: true, force: true }));

const field = async (name) => (await run('dpkg-deb', ['--field', deb, name])).stdout.trim();

test('the package is named and versioned after the project, with its dependencies from the linked libraries', async () => {
  assert.match(deb, /quorix-desktop_\d+\.\d+\.\d+_amd64\.deb$/);
  assert.equal(await field('Package'), 'quorix-desktop');
  assert.match(await field('Maintainer'), /^.+ <.+@.+>$/);
  const depends = await field('Depends');
  for (const library of ['libwebkit2gtk-4.1-0', 'libgtk-3-0', 'libsecret-1-0', 'libdbusmenu-glib4', 'libcurl4', 'libbrotli1', 'libc6']) {
    assert.match(depends, new RegExp(`(^|, )${library.replace(/[.+]/g, '\\$&')}( |,|$)`), `Depends names ${library}: ${depends}`);
  }
});

test('lintian reports no error', async () => {
  const { stdout } = await run('lintian', ['--fail-on', 'error', deb], { maxBuffer: 1 << 24 }).catch((failure) => {
    assert.fail(`lintian failed:\n${failure.stdout}${failure.stderr}`);
  });
  assert.doesNotMatch(stdout, /^E: /m);
});

// Debian's hardening flags (cmake/Hardening.cmake). Branch protection is not
// asked for: Debian 12's C start files carry no mark of it, so no program
// linked here can have it, and its dpkg-buildflags does not ask for it either.
test('the installed program is built hardened: PIE, stack protector, fortified calls, read-only relocations bound now', async () => {
  const program = join(root, 'usr/bin/quorix-desktop');
  const { stdout } = await run('hardening-check', ['--nocfprotection', program]).catch((failure) => {
    assert.fail(`hardening-check failed:\n${failure.stdout}${failure.stderr}`);
  });
  // A program with no fortifiable call would pass with "no, only unprotected
  // functions found"; this one has some, and they are the checked ones.
  assert.match(stdout, /Fortify Source functions: yes/, stdout);
  const lintian = await run('lintian', ['--pedantic', '--tags', 'hardening-no-bindnow,hardening-no-fortify-functions,hardening-no-pie,hardening-no-relro', deb]);
  assert.equal(lintian.stdout.trim(), '', 'lintian finds no hardening flag missing');
});

test('it installs the program, its desktop entry, icons, manual page and Debian documents', async () => {
  const files = [
    'usr/bin/quorix-desktop',
    'usr/share/applications/com.quorixos.desktop.desktop',
    'usr/share/icons/hicolor/16x16/apps/com.quorixos.desktop.png',
    'usr/share/icons/hicolor/32x32/apps/com.quorixos.desktop.png',
    'usr/share/icons/hicolor/128x128/apps/com.quorixos.desktop.png',
    'usr/share/icons/hicolor/256x256/apps/com.quorixos.desktop.png',
    'usr/share/man/man1/quorix-desktop.1.gz',
    'usr/share/doc/quorix-desktop/copyright',
    'usr/share/doc/quorix-desktop/changelog.gz',
  ];
  for (const file of files) assert.ok(existsSync(join(root, file)), `${file} is installed`);
  assert.ok(statSync(join(root, 'usr/bin/quorix-desktop')).mode & 0o111, 'the program is executable');
  const { stdout } = await run('file', [join(root, 'usr/bin/quorix-desktop')]);
  assert.match(stdout, /stripped/);
  assert.doesNotMatch(stdout, /not stripped/);
});

test('the installed program starts, draws its document, shows its tray icon and quits from the tray with status 0', async (t) => {
  const tray = await startTrayHost();
  t.after(() => tray.stop());
  const program = startProgram(join(root, 'usr/bin/quorix-desktop'), { cwd: work });
  t.after(() => program.stop());
  const [windowId] = await waitFor(() => windowsNamed('Quorix Desktop').then((ids) => ids.length === 1 && ids), {
    timeout: 30000,
    what: "the installed program's window",
  });
  // The embedded document is drawn: the window holds more than a plain background.
  await waitFor(async () => Number(await x('convert', `x:${windowId}`, '-format', '%k', 'info:')) > 16, {
    timeout: 30000,
    what: 'the document to be drawn in the window',
  });
  const { service } = await tray.event('registered');
  assert.equal((await tray.properties(service)).Id, 'quorix-tray');
  await tray.click(service, 'Quit Quorix');
  const { code, signal } = await withTimeout(program.exited, 15000, 'the installed program to end').catch(async (error) => {
    error.message += `\n${await program.stacks()}`;
    throw error;
  });
  assert.deepEqual({ code, signal }, { code: 0, signal: null }, program.stderr());
});
