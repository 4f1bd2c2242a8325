import { expect, test } from './serve';
import { logIn, logOutThroughCore } from './session';

test.describe('start screen', () => {
  test.afterEach(async ({ request, serve }) => logOutThroughCore(request, serve));

  test('after login the checklist leads to the first client, created with a birth date', async ({ page, serve }) => {
    test.setTimeout(60_000);
    await logIn(page, serve);
    await expect(page.getByRole('heading', { level: 1, name: 'Übersicht' })).toBeVisible();
    await expect(page.getByRole('heading', { name: 'Erste Schritte' })).toBeVisible();
    const steps = page.locator('.start-step');
    await expect(steps.getByRole('link')).toHaveText(['Rechnungsdaten eintragen', 'Leistungen prüfen', 'Erste:n Klient:in anlegen']);
    // The login seeds the service catalog; no client exists yet.
    await expect(steps.nth(1)).toContainText('Erledigt');
    await expect(steps.nth(2)).toContainText('Offen');

    await page.getByRole('link', { name: 'Erste:n Klient:in anlegen' }).click();
    await expect(page).toHaveURL(`${serve.origin}/profiles`);
    const dialog = page.getByRole('dialog', { name: 'Klient:in anlegen' });
    await expect(dialog.getByLabel('Vorname')).toBeFocused();
    await dialog.getByLabel('Vorname').fill('Jürgen');
    await dialog.getByLabel('Nachname').fill('Mürz');
    await expect(dialog.getByLabel('Kürzel')).toHaveValue('JüMü');
    await dialog.getByLabel('Geburtsdatum (optional)').fill('1975-03-14');
    // The dialog's buttons stay in view with the avatar grid open.
    await expect(dialog.getByRole('button', { name: 'Klient:in anlegen' })).toBeInViewport();
    await dialog.getByRole('button', { name: 'Klient:in anlegen' }).click();

    await expect(page).toHaveURL(/\/profiles\/[0-9a-f-]{36}\?tab=general$/);
    await expect(page.getByRole('heading', { name: 'Jürgen Mürz' })).toBeVisible();
    await expect(page.getByLabel('Geburtsdatum', { exact: true })).toHaveValue('14.03.1975');
    const clientUrl = page.url();
    // Going back does not open the dialog again: the list shows the chosen client.
    await page.goBack();
    await expect(page).toHaveURL(clientUrl.replace('?tab=general', ''));
    await expect(page.getByRole('heading', { name: 'Jürgen Mürz' })).toBeVisible();
    await expect(page.getByRole('dialog')).toHaveCount(0);

    await page.getByRole('link', { name: 'Übersicht' }).click();
    await expect(page.locator('.start-step').nth(2)).toContainText('Erledigt');

    // Leave no client behind for the other tests.
    await page.getByRole('link', { name: 'Klient:innen' }).click();
    await page.getByRole('listbox', { name: 'Klient:innen' }).getByRole('option', { name: /Jürgen Mürz/ }).click();
    await page.getByRole('button', { name: 'Aktionen' }).click();
    await page.getByRole('menuitem', { name: 'Profil löschen' }).click();
    await page.getByRole('alertdialog', { name: '„Jürgen Mürz“ löschen?' }).getByRole('button', { name: 'Löschen' }).click();
    await expect(page.getByText('Das Profil wurde gelöscht.')).toBeVisible();
  });

  test('the create dialog keeps its buttons in view in a 900×600 window', async ({ page, serve }) => {
    await page.setViewportSize({ width: 900, height: 600 });
    await logIn(page, serve);
    await expect(page.getByRole('link', { name: 'Erste:n Klient:in anlegen' })).toBeInViewport({ ratio: 1 });
    await page.screenshot({ path: test.info().outputPath('start-900x600.png') });
    await page.getByRole('link', { name: 'Erste:n Klient:in anlegen' }).click();
    const dialog = page.getByRole('dialog', { name: 'Klient:in anlegen' });
    await expect(dialog.getByRole('button', { name: 'Abbrechen' })).toBeInViewport({ ratio: 1 });
    await expect(dialog.getByRole('button', { name: 'Klient:in anlegen' })).toBeInViewport({ ratio: 1 });
    await page.screenshot({ path: test.info().outputPath('create-dialog-900x600.png') });
    await dialog.getByRole('button', { name: 'Abbrechen' }).click();
  });
});
