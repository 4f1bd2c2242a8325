import { expect, test } from './serve';

test.describe('login page', () => {
  test('is the first screen: version shown, token out of the address, strict policy, one app.ready', async ({ page, serve }) => {
    const problems: string[] = [];
    page.on('pageerror', (e) => problems.push(e.message));
    page.on('console', (m) => {
      if (/Content Security Policy/i.test(m.text())) problems.push(m.text());
    });
    const readyCalls: string[] = [];
    page.on('request', (r) => {
      if (r.url().endsWith('/api/invoke/app.ready')) readyCalls.push(r.url());
    });

    await page.goto(serve.startUrl);
    await expect(page.getByRole('heading', { name: 'Willkommen bei Caravell' })).toBeVisible();
    await expect(page.getByText('Version 0.8.0')).toBeVisible();
    expect(page.url()).toBe(`${serve.origin}/login`);
    expect(page.url()).not.toContain(serve.token);
    // Under serve there is no window of ours: no window buttons.
    await expect(page.getByRole('button', { name: 'Schließen' })).toHaveCount(0);
    await expect.poll(() => readyCalls.length).toBe(1);
    expect(problems).toEqual([]);
  });

  test('the form is usable by keyboard alone', async ({ page, request, serve }) => {
    // A login earlier in the run leaves its identifier in the form, and the focus then starts at the password.
    const state = await request.post(`${serve.origin}/api/invoke/auth.state`, {
      headers: { Authorization: `Bearer ${serve.token}` },
      data: {},
    });
    const remembered = ((await state.json()).value.storedLoginIdentifier ?? null) as string | null;
    await page.goto(serve.startUrl);
    const identifier = page.getByLabel('Benutzername oder E-Mail-Adresse');
    if (remembered) {
      await expect(identifier).toHaveValue(remembered);
      await expect(page.getByLabel('Passwort', { exact: true })).toBeFocused();
      await page.keyboard.press('Shift+Tab');
    }
    await expect(identifier).toBeFocused();
    const submit = page.getByRole('button', { name: 'Anmelden' });
    await expect(submit).toBeDisabled();
    await identifier.fill('anna');
    await page.keyboard.press('Tab');
    await expect(page.getByLabel('Passwort', { exact: true })).toBeFocused();
    await page.keyboard.type('geheim');
    await expect(submit).toBeEnabled();
    await page.getByRole('button', { name: 'Passwort anzeigen' }).click();
    await expect(page.getByLabel('Passwort', { exact: true })).toHaveAttribute('type', 'text');
    await expect(page.getByRole('checkbox', { name: 'Angemeldet bleiben' })).not.toBeChecked();
  });

  test('a deep address without a login lands on the login page, with the token kept for the tab', async ({ page, serve }) => {
    await page.goto(serve.startUrl);
    await expect(page.getByText('Version 0.8.0')).toBeVisible();
    await page.goto(`${serve.origin}/profiles/123`);
    await expect(page.getByText('Version 0.8.0')).toBeVisible();
    expect(page.url()).toBe(`${serve.origin}/login`);
  });

  test('the language switch shows English and keeps it after a reload', async ({ page, serve }) => {
    await page.goto(serve.startUrl);
    await expect(page.getByRole('heading', { name: 'Willkommen bei Caravell' })).toBeVisible();
    await page.getByRole('button', { name: 'English' }).click();
    await expect(page.getByRole('heading', { name: 'Welcome to Caravell' })).toBeVisible();
    await page.reload();
    await expect(page.getByRole('button', { name: 'Sign in' })).toBeVisible();
    await expect(page.getByText('Version 0.8.0')).toBeVisible();
    await expect(page.locator('html')).toHaveAttribute('lang', 'en');
  });

  test('a tab opened without the token says so instead of failing silently', async ({ page, serve }) => {
    await page.goto(`${serve.origin}/`);
    await expect(page.getByRole('alert')).toContainText('keinen gültigen Zugang');
    await expect(page.getByText(/^Version /)).toHaveCount(0);
  });
});
