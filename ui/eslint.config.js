// ESLint rather than Biome: typescript-eslint's rules that read the types
// (floating and misused promises, unsafe `any`) check what matters most in a
// document whose every host call, request and hook callback is asynchronous,
// and Biome has no type-aware equivalent. The hooks rules go by the hook's
// name, so they hold for preact/hooks as they do for React's.
import js from '@eslint/js';
import reactHooks from 'eslint-plugin-react-hooks';
import { defineConfig, globalIgnores } from 'eslint/config';
import globals from 'globals';
import tseslint from 'typescript-eslint';

export default defineConfig(
  globalIgnores(['dist/', 'node_modules/']),
  js.configs.recommended,
  {
    files: ['**/*.{ts,tsx}'],
    extends: [tseslint.configs.recommendedTypeChecked, reactHooks.configs.flat.recommended],
    languageOptions: {
      parserOptions: { projectService: true, tsconfigRootDir: import.meta.dirname },
    },
    rules: {
      'react-hooks/exhaustive-deps': 'error',
    },
  },
  {
    files: ['src/bridge/**/*.ts'],
    rules: {
      // The bridge fails with the host's error text, a string, exactly as the host sends it.
      '@typescript-eslint/prefer-promise-reject-errors': 'off',
      '@typescript-eslint/only-throw-error': 'off',
    },
  },
  {
    // The tests' stand-ins and the page tests: plain modules for Node, parts of
    // which run inside the page (init scripts, page.evaluate callbacks).
    files: ['**/*.{js,mjs}'],
    languageOptions: { globals: { ...globals.node, ...globals.browser } },
  },
);
