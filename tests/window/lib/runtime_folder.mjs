// The removal of a runtime folder made for one desktop of a test. The
// documents portal, which the desktop's Settings portal starts on demand,
// mounts its file system at <runtime>/doc and keeps it while it runs, which
// is as long as the session's bus: the mount goes first, lazily, and nothing
// is deleted through it (its files are other folders' files).
import { execFileSync } from 'node:child_process';
import { readFileSync, rmSync } from 'node:fs';

function mountsUnder(folder) {
  return readFileSync('/proc/self/mounts', 'utf8')
    .split('\n')
    .map((line) => line.split(' ')[1]?.replace(/\\040/g, ' '))
    .filter((point) => point?.startsWith(`${folder}/`))
    .reverse();
}

export function removeRuntimeFolder(folder) {
  for (const point of mountsUnder(folder)) {
    try {
      execFileSync('fusermount3', ['-u', '-z', point], { stdio: 'ignore' });
    } catch {
      execFileSync('umount', ['--lazy', point], { stdio: 'ignore' });
    }
  }
  rmSync(folder, { recursive: true, force: true });
}
