// The program's version is written once, in the project() command of the
// top-level CMakeLists.txt; the web document's build and its page tests read
// it from there.
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

export const topLevelCMakeLists = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'CMakeLists.txt');

// The VERSION keyword inside project(...) only: cmake_minimum_required(VERSION …)
// comes first in the file and must not be taken for it. The command must open
// its line, so a commented-out one does not count, and `[^)]` lets its
// arguments span lines without running past the closing parenthesis.
const ProjectVersion = /^\s*project\s*\([^)]*?\bVERSION\s+(\d+(?:\.\d+){0,3})(?=[\s)])/im;

/** The version given to project() in a CMakeLists.txt text; throws when there is none. */
export function projectVersionOf(text, source = 'CMakeLists.txt') {
  const match = ProjectVersion.exec(text);
  if (!match) throw new Error(`${source}: no project(... VERSION x.y.z ...) to take the program's version from`);
  return match[1];
}

/** The program's version, from the top-level CMakeLists.txt. */
export function readProjectVersion(path = topLevelCMakeLists) {
  return projectVersionOf(readFileSync(path, 'utf8'), path);
}
