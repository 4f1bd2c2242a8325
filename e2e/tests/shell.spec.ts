import type { Page } from '@playwright/test';
import { expect, test } from './serve';
import { logIn, logOutThroughCore } from './session';

const NOT_AVAILABLE = 'Dieser Bereich ist noch nicht verfügbar.';

const sidebar = (page: Page) => page.getByRole('navigation', { name: /^(Hauptnavigation|Main navigation)$/ });

/** The page shows the area: its heading, and for an area not built yet the honest note and nothing else. */
async function expectArea(page: Page, heading: string, built: boolean) {
  await expect(page.getByRole('heading', { level: 1, name: heading, exact: true })).toBeVisible();
  const note = page.getByText(NOT_AVAILABLE);
  if (built) {
    await expect(note).toHaveCount(0);
  } else {
    // No made-up content next to the note: the area's page holds its heading and the note only.
    await expect(page.getByRole('region', { name: heading, exact: true })).toHaveText(`${heading}${NOT_AVAILABLE}`);
  }
}

// Sidebar entry, where it leads, the page's heading, whether the area is built.
const SIDEBAR_AREAS: [string, string, string, boolean][] = [
  ['Übersicht', '/dashboard', 'Übersicht', true],
  ['Klient:innen', '/profiles', 'Klient:innen', true],
  ['Sitzungen', '/sessions', 'Sitzungen', true],
  ['Kalender', '/calendar', 'Kalender', true],
  ['Abrechnung', '/transactions', 'Abrechnung', false],
  ['Finanzen', '/finance', 'Finanzen', false],
  ['Einstellungen', '/settings/personal', 'Persönliches', true],
];

// Address typed in, where it ends, the page's heading, whether it is built, the current sidebar entry.
const ADDRESSES: [string, string, string, boolean, string | null][] = [
  ['/', '/dashboard', 'Übersicht', true, 'Übersicht'],
  ['/login', '/dashboard', 'Übersicht', true, 'Übersicht'],
  ['/profiles/', '/profiles/', 'Klient:innen', true, 'Klient:innen'],
  ['/sessions/any-session?tab=protocol', '/sessions/any-session?tab=protocol', 'Sitzungen', true, 'Sitzungen'],
  // Not in the sidebar while the supervisions switch is off, but the address answers honestly.
  ['/supervisions?tab=list', '/supervisions?tab=list', 'Supervisionen', false, null],
  ['/calendar', '/calendar', 'Kalender', true, 'Kalender'],
  ['/transactions', '/transactions', 'Abrechnung', false, 'Abrechnung'],
  ['/finance?tab=expense', '/finance?tab=expense', 'Finanzen', false, 'Finanzen'],
  ['/settings', '/settings/personal', 'Persönliches', true, 'Einstellungen'],
  ['/settings/backups', '/settings/backups', 'Sicherungen', true, 'Einstellungen'],
  ['/settings/services', '/settings/services', 'Leistungen', true, 'Einstellungen'],
  ['/nowhere', '/dashboard', 'Übersicht', true, 'Übersicht'],
];

test.describe('application shell', () => {
  test.afterEach(async ({ request, serve }) => logOutThroughCore(request, serve));

  test('every area through the sidebar, back and forward, and an honest page in both languages', async ({ page, serve }) => {
    await logIn(page, serve);
    await expect(sidebar(page).getByRole('link')).toHaveText(SIDEBAR_AREAS.map(([name]) => name));
    for (const [name, path, heading, built] of SIDEBAR_AREAS) {
      await sidebar(page).getByRole('link', { name, exact: true }).click();
      await expect(page).toHaveURL(`${serve.origin}${path}`);
      await expectArea(page, heading, built);
      await expect(sidebar(page).getByRole('link', { name, exact: true })).toHaveAttribute('aria-current', 'page');
      await expect(sidebar(page).locator('[aria-current="page"]')).toHaveCount(1);
    }

    // The title bar's history buttons walk the visits.
    await page.getByRole('button', { name: 'Zurück' }).click();
    await expect(page).toHaveURL(`${serve.origin}/finance`);
    await page.getByRole('button', { name: 'Zurück' }).click();
    await expect(page).toHaveURL(`${serve.origin}/transactions`);
    await page.getByRole('button', { name: 'Vorwärts' }).click();
    await expect(page).toHaveURL(`${serve.origin}/finance`);

    await page.getByRole('button', { name: 'English' }).click();
    await expect(page.getByRole('heading', { level: 1, name: 'Finance' })).toBeVisible();
    await expect(page.getByText('This area is not available yet.')).toBeVisible();
    await expect(sidebar(page).getByRole('link')).toHaveText(['Overview', 'Clients', 'Sessions', 'Calendar', 'Billing', 'Finance', 'Settings']);
    await page.getByRole('button', { name: 'Deutsch' }).click();
    await expect(page.getByText(NOT_AVAILABLE)).toBeVisible();
  });

  test('every area by its address, a reload on a deep address, and logout back to a pre-filled login', async ({ page, serve }) => {
    await logIn(page, serve);
    for (const [address, end, heading, built, current] of ADDRESSES) {
      await page.goto(`${serve.origin}${address}`);
      await expect(page).toHaveURL(`${serve.origin}${end}`);
      await expectArea(page, heading, built);
      const active = sidebar(page).locator('[aria-current="page"]');
      if (current) await expect(active).toHaveText(current);
      else await expect(active).toHaveCount(0);
    }

    // A reload on a deep address stays there, still logged in.
    await page.goto(`${serve.origin}/finance?tab=income`);
    await expectArea(page, 'Finanzen', false);
    await page.reload();
    await expect(page).toHaveURL(`${serve.origin}/finance?tab=income`);
    await expectArea(page, 'Finanzen', false);
    await expect(sidebar(page).getByRole('button', { name: 'Abmelden' })).toBeEnabled();

    await sidebar(page).getByRole('button', { name: 'Abmelden' }).click();
    await expect(page).toHaveURL(`${serve.origin}/login`);
    await expect(page.getByLabel('Benutzername oder E-Mail-Adresse')).toHaveValue(serve.account.name);
    await expect(page.getByLabel('Passwort', { exact: true })).toHaveValue('');
    await expect(sidebar(page)).toHaveCount(0);

    // Logged out, a deep address leads to the login page, not into the app.
    await page.goto(`${serve.origin}/settings/backups`);
    await expect(page).toHaveURL(`${serve.origin}/login`);
    await expect(page.getByLabel('Benutzername oder E-Mail-Adresse')).toHaveValue(serve.account.name);
  });
});
