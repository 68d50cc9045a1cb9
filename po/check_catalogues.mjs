// The catalogue check: the committed template holds exactly the texts the
// sources mark, and each catalogue of po/LINGUAS translates every one of
// them (nothing missing, fuzzy or untranslated) with the placeholders of its
// source, no more and no fewer: "{name}" as fill_in() replaces them, and
// printf's "%s", "%d".
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const po = import.meta.dirname;
const problems = [];

// Entries of a .po or .pot file: { context, id, plural, strings[], fuzzy }.
function readCatalogue(file) {
  const entries = [];
  let entry;
  let field;
  const unquote = (text) => JSON.parse(text.replace(/\\(?!["\\nt])/g, '\\\\'));
  const start = () => {
    if (entry?.id !== undefined) entries.push(entry);
    entry = { context: undefined, id: undefined, plural: undefined, strings: [], fuzzy: false };
  };
  start();
  for (const line of readFileSync(file, 'utf8').split('\n')) {
    if (line.startsWith('#~')) continue;  // obsolete
    if (line.trim() === '') { start(); continue; }
    if (line.startsWith('#,')) { entry.fuzzy ||= line.includes('fuzzy'); continue; }
    if (line.startsWith('#')) continue;
    const head = line.match(/^(msgctxt|msgid_plural|msgid|msgstr(?:\[(\d+)\])?) (".*")$/);
    if (head) {
      const [, keyword, index, text] = head;
      if (keyword === 'msgctxt') field = ['context'];
      else if (keyword === 'msgid') field = ['id'];
      else if (keyword === 'msgid_plural') field = ['plural'];
      else field = ['strings', Number(index ?? 0)];
      set(field, unquote(text));
    } else if (line.startsWith('"')) {
      set(field, get(field) + unquote(line));
    }
  }
  start();
  function set([name, index], value) {
    if (name === 'strings') entry.strings[index] = value;
    else entry[name] = value;
  }
  function get([name, index]) {
    return name === 'strings' ? entry.strings[index] : entry[name];
  }
  return entries.filter((e) => e.id !== '');
}

const keyOf = (e) => `${e.context ? `${e.context} | ` : ''}${e.id}`;
const placeholders = (text) => (text.match(/\{[a-z_]+\}|%(\d+\$)?[-+ #0']*\d*(\.\d+)?[a-zA-Z]/g) ?? []).sort().join(' ');

const scratch = mkdtempSync(join(tmpdir(), 'quorix-catalogues-'));
try {
  const fresh = join(scratch, 'quorix-desktop.pot');
  execFileSync(join(po, 'make-template'), [fresh], { stdio: 'inherit' });
  const marked = new Set(readCatalogue(fresh).map(keyOf));
  const committed = new Set(readCatalogue(join(po, 'quorix-desktop.pot')).map(keyOf));
  for (const key of marked)
    if (!committed.has(key)) problems.push(`po/quorix-desktop.pot lacks ${JSON.stringify(key)}`);
  for (const key of committed)
    if (!marked.has(key)) problems.push(`po/quorix-desktop.pot holds ${JSON.stringify(key)}, which no source marks`);
  if (problems.length) problems.push('(make it again: cmake --build build --target update-catalogues)');

  const languages = readFileSync(join(po, 'LINGUAS'), 'utf8').split('\n').filter((l) => /^[a-z]/.test(l));
  for (const language of languages) {
    const file = join(po, `${language}.po`);
    const run = (tool, args) => {
      try {
        execFileSync(tool, args, { stdio: ['ignore', 'pipe', 'pipe'] });
      } catch (failed) {
        problems.push(`${tool} on po/${language}.po: ${failed.stderr.toString().trim()}`);
      }
    };
    // Every msgid of the template, translated and not fuzzy.
    run('msgcmp', [file, fresh]);
    // The catalogue compiles; printf formats agree with their msgids.
    run('msgfmt', ['-c', '--check-format', '--statistics', '-o', '/dev/null', file]);
    for (const entry of readCatalogue(file)) {
      const where = `po/${language}.po ${JSON.stringify(keyOf(entry))}`;
      if (entry.fuzzy) problems.push(`${where} is fuzzy`);
      if (!marked.has(keyOf(entry))) continue;
      const sources = entry.plural === undefined ? [entry.id] : [entry.id, entry.plural];
      entry.strings.forEach((text, index) => {
        if (!text) return problems.push(`${where} is untranslated`);
        const source = sources[Math.min(index, sources.length - 1)];
        if (placeholders(text) !== placeholders(source)) {
          problems.push(`${where} has the placeholders "${placeholders(text)}" where its source has "${placeholders(source)}"`);
        }
      });
    }
  }
} finally {
  rmSync(scratch, { recursive: true, force: true });
}

if (problems.length) {
  console.error(problems.join('\n'));
  process.exit(1);
}
console.log('the catalogues translate every text of the template, with its placeholders');
