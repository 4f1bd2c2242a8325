import type { Page } from '@playwright/test';
import { expect, test, type Serve } from './serve';
import { logOutThroughCore } from './session';

async function submitLogin(page: Page, identifier: string, password: string) {
  await page.getByLabel('Benutzername oder E-Mail-Adresse').fill(identifier);
  await page.getByLabel('Passwort', { exact: true }).fill(password);
  await page.getByRole('button', { name: 'Anmelden' }).click();
}

async function expectDashboard(page: Page, serve: Serve, timeout?: number) {
  await expect(page).toHaveURL(`${serve.origin}/dashboard`, { timeout });
  await expect(page.getByRole('navigation', { name: 'Hauptnavigation' })).toBeVisible();
  await expect(page.getByRole('heading', { name: 'Übersicht' })).toBeVisible();
}

test.describe('login', () => {
  // Every test leaves nobody logged in and the stand-in server healthy.
  test.afterEach(async ({ request, serve }) => {
    await request.delete(`${serve.servers}/__devstack/core/faults`);
    await logOutThroughCore(request, serve);
  });

  test('logs in, lands on the dashboard, and logs out to a form that keeps the identifier', async ({ page, serve }) => {
    await page.goto(serve.startUrl);
    await submitLogin(page, serve.account.name, serve.account.password);
    await expectDashboard(page, serve);

    await page.getByRole('button', { name: 'Abmelden' }).click();
    await expect(page).toHaveURL(`${serve.origin}/login`);
    const identifier = page.getByLabel('Benutzername oder E-Mail-Adresse');
    await expect(identifier).toHaveValue(serve.account.name);
    await expect(page.getByLabel('Passwort', { exact: true })).toHaveValue('');

    // A new start of the page still offers it.
    await page.reload();
    await expect(identifier).toHaveValue(serve.account.name);
    await expect(page.getByLabel('Passwort', { exact: true })).toBeFocused();
  });

  test('a wrong password is refused in German and leaves the form', async ({ page, serve }) => {
    await page.goto(serve.startUrl);
    await submitLogin(page, serve.account.name, 'nicht-das-passwort');
    await expect(page.getByRole('alert')).toHaveText('Benutzername oder Passwort ist ungültig.');
    expect(page.url()).toBe(`${serve.origin}/login`);

    // Typing again clears the message; the right password then gets in.
    await page.getByLabel('Passwort', { exact: true }).fill(serve.account.password);
    await expect(page.getByRole('alert')).toHaveCount(0);
    await page.getByRole('button', { name: 'Anmelden' }).click();
    await expectDashboard(page, serve);
  });

  test('logs in offline when the account server cannot be reached', async ({ page, request, serve }) => {
    // An online login first leaves the proof the offline login checks.
    await page.goto(serve.startUrl);
    await submitLogin(page, serve.account.name, serve.account.password);
    await expectDashboard(page, serve);
    await page.getByRole('button', { name: 'Abmelden' }).click();
    await expect(page).toHaveURL(`${serve.origin}/login`);

    // The server is gone: every connection breaks without an answer.
    const gone = await request.put(`${serve.servers}/__devstack/core/faults`, { data: { unreachable: true } });
    expect(gone.ok()).toBe(true);
    await page.getByLabel('Passwort', { exact: true }).fill('nicht-das-passwort');
    await page.getByRole('button', { name: 'Anmelden' }).click();
    await expect(page.getByRole('alert')).toHaveText('Benutzername oder Passwort ist ungültig.');

    await page.getByLabel('Passwort', { exact: true }).fill(serve.account.password);
    await page.getByRole('button', { name: 'Anmelden' }).click();
    await expectDashboard(page, serve);
    const state = await page.evaluate(async () => {
      const res = await fetch('/api/invoke/auth.state', {
        method: 'POST',
        headers: { Authorization: `Bearer ${sessionStorage.getItem('caravell.token')}`, 'Content-Type': 'application/json' },
        body: '{}',
      });
      return (await res.json()).value;
    });
    expect(state).toMatchObject({ status: 'authenticated-offline', loginMode: 'offline' });
  });
});
