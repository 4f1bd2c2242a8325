import { expect, test } from './serve';

test.describe('start page', () => {
  test('shows the version, takes the token out of the address, and runs under the strict policy', async ({
    page,
    serve,
  }) => {
    const problems: string[] = [];
    page.on('pageerror', (e) => problems.push(e.message));
    page.on('console', (m) => {
      if (/Content Security Policy/i.test(m.text())) problems.push(m.text());
    });

    await page.goto(serve.startUrl);
    await expect(page.getByText('Version 0.8.0')).toBeVisible();
    await expect(page.getByText('Kanal: Stabil')).toBeVisible();
    expect(page.url()).toBe(`${serve.origin}/`);
    expect(page.url()).not.toContain(serve.token);
    // Under serve there is no window of ours: no window buttons.
    await expect(page.getByRole('button', { name: 'Schließen' })).toHaveCount(0);
    expect(problems).toEqual([]);
  });

  test('a deep address loads the app, with the token kept for the tab', async ({ page, serve }) => {
    await page.goto(serve.startUrl);
    await expect(page.getByText('Version 0.8.0')).toBeVisible();
    await page.goto(`${serve.origin}/profiles/123`);
    await expect(page.getByText('Version 0.8.0')).toBeVisible();
  });

  test('the language switch shows English and keeps it after a reload', async ({ page, serve }) => {
    await page.goto(serve.startUrl);
    await expect(page.getByText('Die Praxissoftware für Psychotherapie')).toBeVisible();
    await page.getByRole('button', { name: 'English' }).click();
    await expect(page.getByText('Practice software for psychotherapy')).toBeVisible();
    await page.reload();
    await expect(page.getByText('Channel: Stable')).toBeVisible();
    await expect(page.locator('html')).toHaveAttribute('lang', 'en');
  });

  test('a tab opened without the token says so instead of failing silently', async ({ page, serve }) => {
    await page.goto(`${serve.origin}/`);
    await expect(page.getByRole('alert')).toContainText('keinen gültigen Zugang');
    await expect(page.getByText(/^Version /)).toHaveCount(0);
  });
});
