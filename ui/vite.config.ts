/// <reference types="vitest/config" />
import { fileURLToPath } from 'node:url';
import path from 'node:path';
import { defineConfig, type Plugin } from 'vite';
import react from '@vitejs/plugin-react';
import legacy from '@vitejs/plugin-legacy';

const root = path.dirname(fileURLToPath(import.meta.url));

// The host and caravell-serve pick the built files up from wherever the build put them.
const outDir = process.env.CARAVELL_UI_OUT ? path.resolve(process.env.CARAVELL_UI_OUT) : path.join(root, 'dist');

// The dev server injects an inline React refresh preamble that the strict policy would block.
// Only `vite dev` loses the meta tag; the built index.html keeps it.
function dropCspInDev(): Plugin {
  return {
    name: 'caravell:drop-csp-in-dev',
    apply: 'serve',
    transformIndexHtml(html) {
      return html.replace(/<meta http-equiv="Content-Security-Policy"[^>]*>\s*/i, '');
    },
  };
}

// Chromium 102 knows no dvh/svh/lvh (the editor's pickers and dialogs use them); in a desktop
// window they equal vh.
function viewportUnitsForChromium102() {
  return {
    postcssPlugin: 'caravell-viewport-units',
    Declaration(decl: { value: string }) {
      if (/\d[dsl]vh\b/.test(decl.value)) decl.value = decl.value.replace(/(\d)[dsl]vh\b/g, '$1vh');
    },
  };
}

export default defineConfig({
  base: '/',
  plugins: [
    react(),
    dropCspInDev(),
    // Chromium 102 lacks toSorted, Object.groupBy, Promise.withResolvers and friends that the
    // editor relies on: one small polyfill chunk for the modern build, no legacy bundle.
    legacy({ modernTargets: ['chrome >= 102'], modernPolyfills: true, renderLegacyChunks: false }),
  ],
  css: { postcss: { plugins: [viewportUnitsForChromium102()] } },
  build: {
    outDir,
    emptyOutDir: true,
    // Qt 6.4 WebEngine is Chromium 102.
    target: 'chrome102',
    cssTarget: 'chrome102',
    // Chromium 102 has native modulepreload; no polyfill code at all.
    modulePreload: { polyfill: false },
  },
  test: {
    environment: 'jsdom',
    include: ['src/**/*.test.{ts,tsx}'],
    setupFiles: ['src/test/setup.ts'],
    // Local days and daylight saving as the practice sees them.
    env: { TZ: 'Europe/Vienna' },
    restoreMocks: true,
    unstubGlobals: true,
  },
  server: {
    // `npm run dev` next to a running caravell-serve: CARAVELL_SERVE=http://127.0.0.1:PORT, and serve
    // started with `--allow-origin http://localhost:5173` (it refuses other hosts and origins).
    proxy: process.env.CARAVELL_SERVE ? { '/api': { target: process.env.CARAVELL_SERVE } } : undefined,
  },
});
