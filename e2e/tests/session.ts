import type { APIRequestContext, Page } from '@playwright/test';
import { expect, type Serve } from './serve';

/** Logs the test account in through the German form and waits for the dashboard. */
export async function logIn(page: Page, serve: Serve): Promise<void> {
  await page.goto(serve.startUrl);
  await page.getByLabel('Benutzername oder E-Mail-Adresse').fill(serve.account.name);
  await page.getByLabel('Passwort', { exact: true }).fill(serve.account.password);
  await page.getByRole('button', { name: 'Anmelden' }).click();
  // The first log-in of a fresh data folder derives the database key: slow on a busy machine.
  await expect(page).toHaveURL(`${serve.origin}/dashboard`, { timeout: 60_000 });
}

/** Ends whatever session a test left, through the core, so the next test starts logged out. */
export async function logOutThroughCore(request: APIRequestContext, serve: Serve): Promise<void> {
  await request.post(`${serve.origin}/api/invoke/auth.logout`, {
    headers: { Authorization: `Bearer ${serve.token}` },
    data: { skipPreLogoutBackup: true },
  });
}

/** Opens a settings page through the main and the settings sidebar (German labels). */
export async function openSettings(page: Page, serve: Serve, entry: string, slug: string): Promise<void> {
  await page.getByRole('navigation', { name: 'Hauptnavigation' }).getByRole('link', { name: 'Einstellungen' }).click();
  await page.getByRole('navigation', { name: 'Einstellungen' }).getByRole('link', { name: entry }).click();
  await expect(page).toHaveURL(`${serve.origin}/settings/${slug}`);
}

/** Calls a core command as the logged-in page would, for setting up and cleaning up test data. */
export async function invokeCore<T>(request: APIRequestContext, serve: Serve, command: string, args: object): Promise<T> {
  const res = await request.post(`${serve.origin}/api/invoke/${command}`, {
    headers: { Authorization: `Bearer ${serve.token}` },
    data: args,
  });
  const body = (await res.json()) as { ok: boolean; value: T; error?: unknown };
  if (!body.ok) throw new Error(`${command} failed: ${JSON.stringify(body.error)}`);
  return body.value;
}
