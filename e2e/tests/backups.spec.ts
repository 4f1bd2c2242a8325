import fs from 'node:fs';
import path from 'node:path';
import type { Page } from '@playwright/test';
import { expect, test } from './serve';
import { invokeCore, logIn, logOutThroughCore, openSettings } from './session';

interface ListedBackup {
  id: number;
  backupType: 'auto' | 'full';
  fileName: string;
}

const fullSection = (page: Page) => page.getByRole('region', { name: 'Vollständige Sicherungen' });

/** Creates a full backup through the page; serve's stand-in save dialog puts it into the save folder. */
async function createFullBackup(page: Page, password: string): Promise<void> {
  await fullSection(page).getByRole('button', { name: 'Vollständige Sicherung erstellen' }).click();
  const dialog = page.getByRole('dialog', { name: 'Vollständige Sicherung erstellen' });
  await expect(dialog.getByLabel('Passwort (optional)')).toBeFocused();
  await dialog.getByLabel('Passwort (optional)').fill(password);
  await dialog.getByRole('button', { name: 'Vollständige Sicherung erstellen' }).click();
  // Deriving the keys and packing take a while on a busy machine.
  await expect(page.getByText('Vollständige Sicherung gespeichert.')).toBeVisible({ timeout: 60_000 });
  await expect(dialog).toBeHidden();
}

test.describe('backups', () => {
  test.afterEach(async ({ request, serve }) => logOutThroughCore(request, serve));

  test('a password-protected full backup brings a renamed client back, and the user stays logged in', async ({ page, request, serve }) => {
    test.setTimeout(240_000);
    await logIn(page, serve);
    const client = await invokeCore<{ id: string }>(request, serve, 'profiles.createProfile', {
      firstName: 'Hedwig',
      lastName: 'Brunnhuber',
      codeName: 'HeBr',
      avatarPath: null,
      isActive: true,
    });

    // Later tests start from an account without clients.
    try {
      await openSettings(page, serve, 'Sicherungen', 'backups');
      await createFullBackup(page, 'Linde 42');
      const row = fullSection(page).getByRole('listitem').first();
      await expect(row).toContainText('Passwortgeschützt');
      await expect(row).toContainText('Vollständig · ');

      // The client is renamed after the backup.
      await invokeCore(request, serve, 'profiles.updateProfile', { id: client.id, lastName: 'Kranzmayr' });

      // A wrong password is refused at its field; the right one shows what the backup holds.
      await row.getByRole('button', { name: 'Wiederherstellen' }).click();
      const ask = page.getByRole('dialog', { name: 'Diese Sicherung ist mit einem Passwort geschützt.' });
      const field = ask.getByLabel('Passwort der Sicherung');
      await expect(field).toBeFocused();
      await field.fill('Linde 24');
      await field.press('Enter');
      await expect(ask.getByRole('alert')).toHaveText('Das Passwort ist nicht richtig. Bitte versuchen Sie es erneut.', { timeout: 60_000 });
      await field.fill('Linde 42');
      await field.press('Enter');
      const confirm = page.getByRole('dialog', { name: 'Inhalt der Sicherung' });
      await expect(confirm).toBeVisible({ timeout: 60_000 });
      await expect(confirm.getByRole('term').filter({ hasText: 'Klient:innen' })).toBeVisible();
      await expect(confirm.getByRole('definition').first()).not.toBeEmpty();

      await confirm.getByRole('button', { name: 'Wiederherstellen' }).click();
      await expect(page).toHaveURL(`${serve.origin}/dashboard`, { timeout: 120_000 });
      await expect(page.getByText('Sicherung wiederhergestellt.')).toBeVisible();
      await expect(page.getByTestId('maintenance-overlay')).toBeHidden();

      // Still logged in, and the client has the old name again.
      await expect(page.getByRole('navigation', { name: 'Hauptnavigation' })).toBeVisible();
      const restored = await invokeCore<{ lastName: string } | null>(request, serve, 'profiles.getProfileByUuid', { id: client.id });
      expect(restored?.lastName).toBe('Brunnhuber');
      await page.getByRole('navigation', { name: 'Hauptnavigation' }).getByRole('link', { name: 'Klient:innen' }).click();
      await page.getByRole('searchbox', { name: 'Klient:innen durchsuchen …' }).fill('Hedwig');
      await expect(page.getByRole('listbox', { name: 'Klient:innen' }).getByRole('option', { name: /Hedwig Brunnhuber/ })).toBeVisible();
    } finally {
      await invokeCore(request, serve, 'profiles.deleteProfile', { id: client.id }).catch(() => {});
    }
  });

  test('a backup whose file was removed outside the app is highlighted, cannot be restored, and can be deleted', async ({ page, request, serve }) => {
    test.setTimeout(180_000);
    await logIn(page, serve);
    await openSettings(page, serve, 'Sicherungen', 'backups');
    await createFullBackup(page, '');

    const [newest] = (await invokeCore<ListedBackup[]>(request, serve, 'backups.list', {})).filter((b) => b.backupType === 'full');
    fs.rmSync(path.join(serve.saveDir, newest!.fileName));
    await page.reload();

    const row = fullSection(page).getByRole('listitem').filter({ hasText: 'Datei fehlt' });
    await expect(row).toHaveCount(1);
    await expect(row).toHaveClass(/bk-row-missing/);
    await expect(row.getByRole('button', { name: 'Wiederherstellen' })).toBeDisabled();
    await page.screenshot({ path: 'test-results/backups-missing-file.png' });

    await row.getByRole('button', { name: 'Löschen' }).click();
    await page.getByRole('dialog', { name: 'Sicherung löschen' }).getByRole('button', { name: 'Löschen' }).click();
    await expect(page.getByText('Sicherung gelöscht.')).toBeVisible();
    await expect(row).toHaveCount(0);
    await expect(page.getByRole('heading', { name: 'Vollständige Sicherungen' })).toBeFocused();
  });
});
