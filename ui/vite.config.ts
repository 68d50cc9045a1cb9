import { defineConfig } from 'vitest/config';
import { preloadFonts } from './tools/preloadFonts.mjs';
import { readProjectVersion } from './tools/projectVersion.mjs';

// Read at every build and test run; a missing version stops the build here
// rather than shipping a document with no version label.
const version = readProjectVersion();

// The host embeds everything in dist/ and serves it from its own origin under
// a policy that admits only the scripts it has hashed, so the build must emit
// no inline script and no request to an outside host.
export default defineConfig({
  base: '/',
  define: { __QUORIX_VERSION__: JSON.stringify(version) },
  oxc: { jsx: { runtime: 'automatic', importSource: 'preact' } },
  plugins: [preloadFonts()],
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    target: 'es2022',
    modulePreload: { polyfill: false },
    assetsInlineLimit: 0,
  },
  test: {
    environment: 'jsdom',
    include: ['src/**/*.test.{ts,tsx}', 'tools/**/*.test.ts'],
    // The index page's style sheet is read as text by the theme's tests.
    css: { include: [/index\.css/] },
  },
});
