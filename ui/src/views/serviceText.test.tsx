import { cleanup, render } from '@testing-library/preact';
import type { ComponentChildren } from 'preact';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { MemoryAnswer } from '../services/readers';
import { BriefingSection } from './briefing/BriefingSection';
import { BriefingTabs } from './briefing/briefingTabs';
import { AnswerCard } from './ask/AnswerCard';
import { ActivityPanel } from './home/ActivityPanel';
import { SourceCatalog } from '../model';
import { withControlsShown, withoutDirectionControls } from '../widgets/serviceText';
import { LocalFoldersCard } from './sources/LocalFoldersCard';

afterEach(cleanup);

// Every explicit control: LRE, RLE, PDF, LRO, RLO, LRI, RLI, FSI, PDI.
const Explicit = /[\u202A-\u202E\u2066-\u2069]/;

describe('withoutDirectionControls', () => {
  it.each([
    ['an override that turns "TXT.exe" around', '\u202Eexe.TXT', 'exe.TXT'],
    ['embeddings and their end', '\u202Aleft\u202C \u202Bright\u202C', 'left right'],
    ['isolates, closed or not', '\u2066a\u2069 \u2067b \u2068c\u2069', 'a b c'],
    ['the marks, which open no scope, stay', 'x\u200Ey\u200Fz\u061C', 'x\u200Ey\u200Fz\u061C'],
    ['Hebrew and Arabic letters stay', 'שלום مرحبا', 'שלום مرحبا'],
  ])('%s', (_, text, expected) => {
    expect(withoutDirectionControls(text)).toBe(expected);
  });
});

const answer = (fields: Partial<MemoryAnswer>): MemoryAnswer => ({
  origin: 'memory',
  answer: 'An answer.',
  sources: [],
  confidence: null,
  freshness: null,
  access_level: null,
  related: [],
  followups: [],
  ...fields,
});

const card = (fields: Partial<MemoryAnswer>) => <AnswerCard question="Q?" answer={answer(fields)} onAsk={vi.fn()} />;
const happened = BriefingTabs[0];
const attention = BriefingTabs[1];

describe('text from the service is shown without overrides, each run isolated', () => {
  it.each<[string, ComponentChildren, string]>([
    ['a citation title', card({ sources: [{ title: '\u202Eexe.TXT', type: 'doc', age: '2d ago' }] }), 'exe.TXT'],
    ["a citation's age", card({ sources: [{ title: 'Plan', type: 'doc', age: '\u202E2d ago' }] }), '2d ago'],
    ['the answer', card({ answer: 'Open \u202Eexe.TXT now' }), 'Open exe.TXT now'],
    ['a related item', card({ related: ['\u2067see fdp.doc\u2069'] }), 'see fdp.doc'],
    ['a follow-up', card({ followups: ['Open \u202Eexe.TXT?'] }), 'Open exe.TXT?'],
    ['the access scope', card({ access_level: '\u202DManager\u202C' }), 'Manager'],
    ['a briefing item', <BriefingSection tab={happened} entries={['Pay \u202Eexe.TXT']} />, 'Pay exe.TXT'],
    [
      "an attention item's source",
      <BriefingSection tab={attention} entries={[{ text: 'Late.', urgency: 'high', source: '\u202Eslx.nalP' }]} />,
      'slx.nalP',
    ],
    ['an activity line', <ActivityPanel activity={[{ type: 'success', label: 'Read \u202Eexe.TXT', ago: 'now' }]} />, 'Read exe.TXT'],
  ])('%s', (_, view, shown) => {
    const { container } = render(<>{view}</>);
    expect([...container.querySelectorAll('bdi')].map((run) => run.textContent)).toContain(shown);
    expect(container.textContent).not.toMatch(Explicit);
  });

  it('a follow-up asks the text it shows', () => {
    const onAsk = vi.fn();
    const { container } = render(<AnswerCard question="Q?" answer={answer({ followups: ['Open \u202Eexe.TXT?'] })} onAsk={onAsk} />);
    (container.querySelector('[data-followup]') as HTMLButtonElement).click();
    expect(onAsk).toHaveBeenCalledWith('Open exe.TXT?');
  });
});

describe('a folder path read from the file is shown as it is, its controls visible', () => {
  const localFolders = SourceCatalog.find((source) => source.id === 'local_folders')!;

  it.each([
    ['an override, which would show "gpj.exe" as "exe.jpg"', '/home/me/\u202Egpj.exe', '/home/me/⟨U+202E⟩gpj.exe'],
    ['an isolate and an embedding', '/a\u2067b\u2069/\u202Bc', '/a⟨U+2067⟩b⟨U+2069⟩/⟨U+202B⟩c'],
    ['a newline, which would pass for a space', '/home/me/two\nlines', '/home/me/two␊lines'],
    ['a tab and DEL', '/x\ty\u007F', '/x␉y␡'],
    ['a plain path, unchanged', '/home/me/Docs', '/home/me/Docs'],
  ])('%s', (_, path, shown) => {
    expect(withControlsShown(path)).toBe(shown);
    const onRemove = vi.fn();
    const { container, getByRole } = render(
      <LocalFoldersCard source={localFolders} position={0} folders={[path]} failure={null} onChoose={vi.fn()} onRemove={onRemove} />,
    );
    const run = container.querySelector('[data-folder-path]')!;
    expect([run.tagName, run.textContent, run.getAttribute('title')]).toEqual(['BDI', shown, shown]);
    expect(container.textContent).not.toMatch(/[\p{Cc}\u202A-\u202E\u2066-\u2069]/u);
    // What is removed is the path itself, not what is shown of it.
    getByRole('button', { name: `Remove ${shown}` }).click();
    expect(onRemove).toHaveBeenCalledWith(path);
  });
});
