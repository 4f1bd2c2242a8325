import js from '@eslint/js';
import reactHooks from 'eslint-plugin-react-hooks';
import globals from 'globals';
import tseslint from 'typescript-eslint';

/**
 * Imports run shared → core → features → shell → app, never back. Each layer lists the
 * folders below it may not reach; the paths are relative, so the patterns match the folder name
 * anywhere in the import.
 */
const layer = (files, forbidden, why) => ({
  files,
  rules: {
    'no-restricted-imports': [
      'error',
      { patterns: [{ group: forbidden.flatMap((dir) => [`**/${dir}`, `**/${dir}/**`]), message: why, caseSensitive: true }] },
    ],
  },
});

export default tseslint.config(
  { ignores: ['dist/**', 'node_modules/**'] },
  js.configs.recommended,
  ...tseslint.configs.recommended,
  {
    // The rules of hooks; the plugin's React Compiler rules are left out: this code is not compiled by it.
    plugins: { 'react-hooks': reactHooks },
    languageOptions: { globals: { ...globals.browser } },
    rules: {
      'react-hooks/rules-of-hooks': 'error',
      // Names starting with _ are left out on purpose (a dropped field in a destructuring).
      '@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_', varsIgnorePattern: '^_', ignoreRestSiblings: true }],
      'react-hooks/exhaustive-deps': 'error',
    },
  },
  { files: ['vite.config.ts', 'eslint.config.js'], languageOptions: { globals: { ...globals.node } } },
  layer(['src/shared/**'], ['core', 'features', 'shell', 'routes', 'App'], 'shared/ knows no domain: it may not import core, features, shell or the app.'),
  layer(['src/core/**'], ['features', 'shell', 'routes', 'App'], 'core/ sits below the features: it may not import features, shell or the app.'),
  layer(['src/features/**'], ['shell', 'routes', 'App'], 'features/ may not import the shell or the app; move what they share into core/ or shared/.'),
);
