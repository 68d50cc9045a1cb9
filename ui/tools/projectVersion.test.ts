import { describe, expect, it } from 'vitest';
import { projectVersionOf, readProjectVersion } from './projectVersion.mjs';

describe('projectVersionOf', () => {
  it.each([
    ['the minimum CMake version comes first', 'cmake_minimum_required(VERSION 3.25)\nproject(quorix-desktop VERSION 0.3.0 LANGUAGES CXX)\n', '0.3.0'],
    ['arguments over several lines', 'project(\n  quorix-desktop\n  LANGUAGES CXX\n  VERSION 1.12.4\n)\n', '1.12.4'],
    ['VERSION last, before the parenthesis', 'project(quorix-desktop VERSION 2.0)', '2.0'],
    ['a commented-out project() before the real one', '# project(old VERSION 9.9.9)\nproject(quorix-desktop VERSION 0.4.1)', '0.4.1'],
  ])('%s', (_, text, version) => {
    expect(projectVersionOf(text)).toBe(version);
  });

  it.each([
    ['no project()', 'cmake_minimum_required(VERSION 3.25)\n'],
    ['a project() without VERSION, followed by another command that has one', 'project(quorix-desktop LANGUAGES CXX)\nfind_package(GTest 1.14 VERSION 1.14)\n'],
    ['a version that is not numeric', 'project(quorix-desktop VERSION ${X})'],
  ])('fails loudly with %s', (_, text) => {
    expect(() => projectVersionOf(text, 'CMakeLists.txt')).toThrow(/CMakeLists\.txt: no project\(\.\.\. VERSION/);
  });

  it('the document is built with the version of the top-level CMakeLists.txt', () => {
    expect(__QUORIX_VERSION__).toBe(readProjectVersion());
  });
});
