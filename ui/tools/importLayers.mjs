// The page's import rule. ui/src is built in layers, and a file imports from
// its own layer or a lower one only, so a change low down never has to know
// what sits above it. Within the views each view folder stands alone: what
// several views share lives in `views/shared`, which uses no view folder.
// Only host/door.ts talks to the bridge, so the page has one door to the
// host (tests may reach below it).
import { readdirSync, readFileSync } from 'node:fs';
import { dirname, join, posix, relative, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import ts from 'typescript';

export const pageSources = join(dirname(fileURLToPath(import.meta.url)), '..', 'src');

/** From low to high; `main` is main.tsx alone. */
export const Layers = ['theme', 'texts', 'widgets', 'model', 'format', 'bridge', 'host', 'services', 'views', 'shell', 'main'];

/** The one file that calls the bridge. */
const HostDoor = 'host/door.ts';

/** The views' room for what several view folders share. */
const SharedViews = 'shared';

/** A file's layer by its path under ui/src ("views/ask/AskView.tsx"), or undefined for a file in none. */
export function layerOf(path) {
  if (path === 'main.tsx') return 'main';
  const top = path.split('/')[0];
  return top !== 'main' && Layers.includes(top) ? top : undefined;
}

/** The view folder a file belongs to ("ask"), or null at the views' root (the registry the shell uses). */
function viewFolderOf(path) {
  const parts = path.split('/');
  return parts.length > 2 ? parts[1] : null;
}

const isTest = (path) => /\.test\.tsx?$/.test(path);

/** Why an import breaks the rule, or null when it keeps it. */
export function importFault({ from, to }) {
  const fromLayer = layerOf(from);
  const toLayer = layerOf(to);
  if (fromLayer === undefined || toLayer === undefined) {
    return `${from} imports ${to}: ${fromLayer === undefined ? from : to} sits in no layer`;
  }
  if (Layers.indexOf(toLayer) > Layers.indexOf(fromLayer)) {
    return `${from} imports ${to}: ${fromLayer} sits below ${toLayer}`;
  }
  if (fromLayer === 'views' && toLayer === 'views') {
    const folder = viewFolderOf(from);
    const target = viewFolderOf(to);
    if (folder !== null && target !== folder && (target !== SharedViews || folder === SharedViews)) {
      return `${from} imports ${to}: a view folder uses only itself, views/shared and the layers below views`;
    }
  }
  if (toLayer === 'bridge' && fromLayer !== 'bridge' && from !== HostDoor && !isTest(from)) {
    return `${from} imports ${to}: only ${HostDoor} talks to the bridge`;
  }
  return null;
}

export function importFaults(edges) {
  return edges.map(importFault).filter((fault) => fault !== null);
}

/** Each set of files that import one another round, sorted; none when the graph has no cycle. */
export function importCycles(edges) {
  const next = new Map();
  for (const { from, to } of edges) next.set(from, [...(next.get(from) ?? []), to]);

  // Tarjan's strongly connected components: a component of two or more
  // files, or a file that imports itself, is a cycle.
  const index = new Map();
  const low = new Map();
  const stack = [];
  const onStack = new Set();
  const cycles = [];
  const visit = (file) => {
    index.set(file, index.size);
    low.set(file, index.get(file));
    stack.push(file);
    onStack.add(file);
    for (const target of next.get(file) ?? []) {
      if (!index.has(target)) {
        visit(target);
        low.set(file, Math.min(low.get(file), low.get(target)));
      } else if (onStack.has(target)) {
        low.set(file, Math.min(low.get(file), index.get(target)));
      }
    }
    if (low.get(file) !== index.get(file)) return;
    const component = [];
    let member;
    do {
      member = stack.pop();
      onStack.delete(member);
      component.push(member);
    } while (member !== file);
    if (component.length > 1 || next.get(file)?.includes(file)) cycles.push(component.sort());
  };
  for (const file of next.keys()) if (!index.has(file)) visit(file);
  return cycles;
}

function sourceFiles(dir) {
  return readdirSync(dir, { withFileTypes: true, recursive: true })
    .filter((entry) => entry.isFile() && /\.tsx?$/.test(entry.name) && !entry.name.endsWith('.d.ts'))
    .map((entry) => relative(dir, join(entry.parentPath, entry.name)).split(sep).join('/'))
    .sort();
}

/**
 * The TypeScript files under `dir` and their imports of one another: static,
 * type-only, re-exports and dynamic `import()` alike. Imports of packages, of
 * files outside `dir` and of other kinds of file are left out.
 */
export function readImportGraph(dir = pageSources) {
  const files = sourceFiles(dir);
  const known = new Set(files);
  const edges = [];
  for (const from of files) {
    const text = readFileSync(join(dir, from), 'utf8');
    for (const { fileName } of ts.preProcessFile(text, true, true).importedFiles) {
      if (!fileName.startsWith('.')) continue;
      const base = posix.join(posix.dirname(from), fileName.replace(/\?.*$/, ''));
      const to = [base, `${base}.ts`, `${base}.tsx`, `${base}/index.ts`, `${base}/index.tsx`].find((candidate) => known.has(candidate));
      if (to !== undefined) edges.push({ from, to });
    }
  }
  return { files, edges };
}
