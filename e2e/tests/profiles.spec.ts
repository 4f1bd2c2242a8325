import { expect, test } from './serve';
import { logIn, logOutThroughCore } from './session';

test.describe('client profiles', () => {
  test.afterEach(async ({ request, serve }) => logOutThroughCore(request, serve));

  test('create, find, edit, deactivate and delete a client in German', async ({ page, serve }) => {
    test.setTimeout(60_000);
    await logIn(page, serve);
    await page.getByRole('link', { name: 'Klient:innen' }).click();
    await expect(page).toHaveURL(`${serve.origin}/profiles`);

    // Create: the code name follows the names.
    await page.getByRole('button', { name: '+ Klient:in anlegen' }).click();
    const dialog = page.getByRole('dialog', { name: 'Klient:in anlegen' });
    await expect(dialog.getByLabel('Vorname')).toBeFocused();
    await dialog.getByLabel('Vorname').fill('Grete');
    await dialog.getByLabel('Nachname').fill('Öllinger');
    await expect(dialog.getByLabel('Kürzel')).toHaveValue('GrÖl');
    await dialog.getByRole('button', { name: 'Klient:in anlegen' }).click();
    await expect(page).toHaveURL(/\/profiles\/[0-9a-f-]{36}\?tab=general$/);
    const profileUrl = page.url();
    await expect(page.getByRole('heading', { name: 'Grete Öllinger' })).toBeVisible();

    // Find it again with the search.
    await page.getByRole('link', { name: 'Übersicht' }).click();
    await page.getByRole('link', { name: 'Klient:innen' }).click();
    await page.getByRole('searchbox', { name: 'Klient:innen durchsuchen …' }).fill('llinger');
    const list = page.getByRole('listbox', { name: 'Klient:innen' });
    await expect(list.getByRole('option')).toHaveCount(1);
    await list.getByRole('option', { name: /Grete Öllinger/ }).click();
    await expect(page.getByRole('heading', { name: 'Grete Öllinger' })).toBeVisible();

    // Edit: several fields, saved together after the pause, still there when opened again.
    await page.getByRole('tab', { name: 'Allgemein' }).click();
    await page.getByLabel('Telefonnummer', { exact: true }).fill('+43 660 1234567');
    await page.getByLabel('E-Mail', { exact: true }).fill('grete@example.at');
    await page.getByLabel('Ort', { exact: true }).fill('Wien');
    await page.getByLabel('Geburtsdatum', { exact: true }).fill('29.02.1980');
    await expect(page.getByText(/^\d+ Jahre$/)).toBeVisible();
    // Leaving the page writes at once; coming back to Profile opens the client that was chosen.
    await page.getByRole('link', { name: 'Übersicht' }).click();
    await page.getByRole('link', { name: 'Klient:innen' }).click();
    await expect(page).toHaveURL(profileUrl.replace('?tab=general', ''));
    await page.getByRole('tab', { name: 'Allgemein' }).click();
    await expect(page.getByLabel('Telefonnummer', { exact: true })).toHaveValue('+43 660 1234567');
    await expect(page.getByLabel('E-Mail', { exact: true })).toHaveValue('grete@example.at');
    await expect(page.getByLabel('Ort', { exact: true })).toHaveValue('Wien');
    await expect(page.getByLabel('Geburtsdatum', { exact: true })).toHaveValue('29.02.1980');

    // Deactivate.
    await page.getByRole('button', { name: 'Aktionen' }).click();
    await page.getByRole('menuitem', { name: 'Profil deaktivieren' }).click();
    await expect(page.locator('.profile-header').getByText('Inaktiv', { exact: true })).toBeVisible();
    await expect(page.getByRole('listbox', { name: 'Klient:innen' }).getByRole('option', { name: /Grete Öllinger/ })).toContainText('Inaktiv');

    // Delete after confirmation.
    await page.getByRole('button', { name: 'Aktionen' }).click();
    await page.getByRole('menuitem', { name: 'Profil löschen' }).click();
    const confirm = page.getByRole('alertdialog', { name: '„Grete Öllinger“ löschen?' });
    await expect(confirm).toContainText('Möchten Sie dieses Profil wirklich löschen?');
    await confirm.getByRole('button', { name: 'Löschen' }).click();
    await expect(page.getByText('Das Profil wurde gelöscht.')).toBeVisible();
    await expect(page).toHaveURL(`${serve.origin}/profiles`);
    await page.getByRole('searchbox', { name: 'Klient:innen durchsuchen …' }).fill('Öllinger');
    await expect(page.getByText('Keine Klient:innen passen zu Ihrer Suche.')).toBeVisible();
  });
});
