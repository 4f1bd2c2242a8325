import { test as base } from '@playwright/test';

export interface Serve {
  origin: string;
  token: string;
  /** The address caravell-serve announces: the page takes the token from it. */
  startUrl: string;
  /** The stand-in servers (caravell-devstack) serve is pointed at. */
  servers: string;
  /** serve's data folder (its log file is in logs/). */
  dataDir: string;
  /** What serve's stand-in file picker picks: every file in this folder (empty: cancelled). */
  pickDir: string;
  /** The folder serve's stand-in save dialog saves into. */
  saveDir: string;
  /** The account the stand-in account server knows. */
  account: { name: string; password: string };
}

export const test = base.extend<{ serve: Serve }>({
  // eslint-disable-next-line no-empty-pattern
  serve: async ({}, use) => {
    const origin = process.env.CARAVELL_E2E_ORIGIN;
    const token = process.env.CARAVELL_E2E_TOKEN;
    const servers = process.env.CARAVELL_E2E_SERVERS;
    const name = process.env.CARAVELL_E2E_USER;
    const password = process.env.CARAVELL_E2E_PASSWORD;
    const dataDir = process.env.CARAVELL_E2E_DATA_DIR;
    const pickDir = process.env.CARAVELL_E2E_PICK_DIR;
    const saveDir = process.env.CARAVELL_E2E_SAVE_DIR;
    if (!origin || !token || !servers || !name || !password || !dataDir || !pickDir || !saveDir) {
      throw new Error('caravell-serve and caravell-devstack were not started by the global setup');
    }
    await use({ origin, token, startUrl: `${origin}/?token=${token}`, servers, dataDir, pickDir, saveDir, account: { name, password } });
  },
});

export { expect } from '@playwright/test';
