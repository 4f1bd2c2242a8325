import { test as base } from '@playwright/test';

export interface Serve {
  origin: string;
  token: string;
  /** The address caravell-serve announces: the page takes the token from it. */
  startUrl: string;
}

export const test = base.extend<{ serve: Serve }>({
  // eslint-disable-next-line no-empty-pattern
  serve: async ({}, use) => {
    const origin = process.env.CARAVELL_E2E_ORIGIN;
    const token = process.env.CARAVELL_E2E_TOKEN;
    if (!origin || !token) throw new Error('caravell-serve was not started by the global setup');
    await use({ origin, token, startUrl: `${origin}/?token=${token}` });
  },
});

export { expect } from '@playwright/test';
