#!/usr/bin/env node
// How long the Ask card takes to draw a long Markdown answer: the page's own
// MarkdownText, bundled by Vite and drawn in Debian's Chromium through
// playwright-core, with no host. Prints one figure line per measure.
//
//   node bench/markdown_render.mjs            (after `npm ci` in ui/)
//   QUORIX_CHROMIUM=/path/to/chromium node bench/markdown_render.mjs
//
// Each run draws a fresh text (its own first line), so nothing read before
// helps it; the layout is forced inside the timing, at the card's width.
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const ui = join(dirname(fileURLToPath(import.meta.url)), '..', 'ui');
const requireFromUi = createRequire(join(ui, 'package.json'));
const { build } = await import(pathToFileURL(requireFromUi.resolve('vite')).href);
const { chromium } = requireFromUi('playwright-core');

const Runs = 25;
const AnswerChars = 20_000;
/** The answer column's width inside the card (main column less the card's padding). */
const CardTextPx = 676;

// The page side: draws MarkdownText into a box styled as the card's answer.
const entry = `
import { h, render } from 'preact';
import { MarkdownText } from ${JSON.stringify(join(ui, 'src/widgets/markdown/index.ts'))};

const section = (n) => [
  '## Section ' + n + ': where Phoenix stands',
  '',
  'Phoenix is **11 days** behind plan. Steel came late twice, and the crane\\nslot moved to the week of the 14th. See [the programme](https://example.com/phoenix/' + n + ') and https://example.com/notes/' + n + '.',
  '',
  '- Steel: second delivery ~~Monday~~ Thursday',
  '- Glass: on time, \`ref ' + n + '-A\`',
  '  1. order confirmed',
  '  2. paid',
  '',
  '| Package | Planned | Now | Late |',
  '|---|---|---|--:|',
  '| Steel | 3 Mar | 14 Mar | 11 |',
  '| Glass | 10 Mar | 10 Mar | 0 |',
  '',
  '> The board asked for a recovery plan by Friday.',
  '',
  '\`\`\`sql',
  'select package, planned, actual from deliveries where project = ' + n + ';',
  '\`\`\`',
  '',
].join('\\n');

function answer(run, chars) {
  let text = 'Run ' + run + '.\\n\\n';
  for (let n = 1; text.length < chars; n++) text += section(n);
  return text.slice(0, chars);
}

const box = document.getElementById('answer');
const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];

window.measure = (runs, chars) => {
  const whole = [];
  for (let run = 0; run < runs; run++) {
    const text = answer(run, chars);
    const start = performance.now();
    render(h(MarkdownText, { text }), box);
    void box.offsetHeight;
    whole.push(performance.now() - start);
    render(null, box);
  }
  // A streamed answer: the same text drawn again each time 200 more characters came.
  const text = answer(runs, chars);
  const frames = [];
  for (let end = 200; end <= chars; end += 200) {
    const start = performance.now();
    render(h(MarkdownText, { text: text.slice(0, end), streaming: true }), box);
    void box.offsetHeight;
    frames.push(performance.now() - start);
  }
  render(null, box);
  return { whole: { median: median(whole), max: Math.max(...whole) }, frames: { median: median(frames), last: frames[frames.length - 1], max: Math.max(...frames) } };
};
`;

const bundled = await build({
  configFile: join(ui, 'vite.config.ts'),
  root: ui,
  logLevel: 'warn',
  plugins: [
    {
      name: 'markdown-bench-entry',
      resolveId: (id) => (id === 'markdown-bench-entry' ? '\0markdown-bench-entry' : null),
      load: (id) => (id === '\0markdown-bench-entry' ? entry : null),
    },
  ],
  // Kept in memory: the document's own dist/ is left as it is.
  build: { write: false, outDir: join(ui, 'node_modules/.markdown-bench'), emptyOutDir: false, minify: true, rollupOptions: { input: 'markdown-bench-entry' } },
});
const outputs = (Array.isArray(bundled) ? bundled : [bundled]).flatMap((result) => result.output);
const script = outputs.find((file) => file.type === 'chunk' && file.isEntry).code;

const browser = await chromium.launch({ executablePath: process.env.QUORIX_CHROMIUM ?? '/usr/bin/chromium', args: ['--no-sandbox', '--disable-gpu'] });
try {
  const page = await browser.newPage({ viewport: { width: 1100, height: 720 } });
  await page.setContent(
    `<!doctype html><html><body style="margin:0;background:#07090F"><div id="answer" style="width:${CardTextPx}px;font:15px/1.8 'DM Sans',system-ui,sans-serif;color:#A9B3C9"></div></body></html>`,
  );
  await page.addScriptTag({ type: 'module', content: script });
  await page.waitForFunction(() => typeof window.measure === 'function');
  // A first pass warms the engine's compiler, as an answer after the first would find it.
  await page.evaluate(({ chars }) => window.measure(3, chars), { chars: AnswerChars });
  const { whole, frames } = await page.evaluate(({ runs, chars }) => window.measure(runs, chars), { runs: Runs, chars: AnswerChars });
  const ms = (value) => value.toFixed(1);
  console.log(`Markdown answer, ${AnswerChars.toLocaleString('en')} characters: render ${ms(whole.median)} ms (median of ${Runs}, max ${ms(whole.max)} ms; target ≤ 30 ms)`);
  console.log(`  streamed, drawn again every 200 characters: median ${ms(frames.median)} ms a step, ${ms(frames.last)} ms at the full length, max ${ms(frames.max)} ms`);
} finally {
  await browser.close();
}
