import type { Page } from '@playwright/test';
import { expect, test } from './serve';
import { logIn, logOutThroughCore } from './session';

/** Everything the page keeps on the device: local and session storage and every IndexedDB store. */
async function deviceStorage(page: Page): Promise<string> {
  return page.evaluate(async () => {
    const entries = (storage: Storage) => Object.fromEntries(Object.keys(storage).map((key) => [key, storage.getItem(key)]));
    const request = <T>(r: IDBRequest<T>) =>
      new Promise<T>((resolve, reject) => {
        r.onsuccess = () => resolve(r.result);
        r.onerror = () => reject(r.error);
      });
    const indexedDb: Record<string, unknown> = {};
    for (const { name } of await indexedDB.databases()) {
      if (!name) continue;
      const db = await request(indexedDB.open(name));
      for (const store of Array.from(db.objectStoreNames)) {
        const tx = db.transaction(store, 'readonly');
        indexedDb[`${name}/${store}`] = {
          keys: await request(tx.objectStore(store).getAllKeys()),
          values: await request(tx.objectStore(store).getAll()),
        };
      }
      db.close();
    }
    return JSON.stringify({ local: entries(localStorage), session: entries(sessionStorage), indexedDb });
  });
}

test.describe('device storage', () => {
  test.afterEach(async ({ request, serve }) => logOutThroughCore(request, serve));

  test('holds no client name and no search term after working with profiles', async ({ page, serve }) => {
    test.setTimeout(60_000);
    await logIn(page, serve);
    await page.getByRole('link', { name: 'Klient:innen' }).click();

    await page.getByRole('button', { name: '+ Klient:in anlegen' }).click();
    const dialog = page.getByRole('dialog', { name: 'Klient:in anlegen' });
    await dialog.getByLabel('Vorname').fill('Hedwig');
    await dialog.getByLabel('Nachname').fill('Zaunkönig');
    await dialog.getByRole('button', { name: 'Klient:in anlegen' }).click();
    await expect(page.getByRole('heading', { name: 'Hedwig Zaunkönig' })).toBeVisible();

    const search = page.getByRole('searchbox', { name: 'Klient:innen durchsuchen …' });
    await search.fill('Zaunk');
    const list = page.getByRole('listbox', { name: 'Klient:innen' });
    await expect(list.getByRole('option')).toHaveCount(1);
    await list.getByRole('option', { name: /Hedwig Zaunkönig/ }).click();
    await expect(page.getByRole('heading', { name: 'Hedwig Zaunkönig' })).toBeVisible();

    await page.getByRole('button', { name: 'Sortieren und filtern' }).click();
    await page.getByRole('button', { name: 'Sortierrichtung umkehren' }).click();
    await page.getByRole('button', { name: /^Sortieren nach/ }).click();
    await page.getByRole('option', { name: 'Kürzel' }).click();
    await expect(list.getByRole('option')).toHaveCount(1);

    const stored = await deviceStorage(page);
    // The sort choice is kept; that is what device storage is for.
    expect(stored).toContain('code_name');
    for (const clientData of ['Hedwig', 'Zaunk', 'HeZa']) expect(stored).not.toContain(clientData);

    // Clean up: the client goes again.
    await page.getByRole('button', { name: 'Aktionen' }).click();
    await page.getByRole('menuitem', { name: 'Profil löschen' }).click();
    await page.getByRole('alertdialog', { name: '„Hedwig Zaunkönig“ löschen?' }).getByRole('button', { name: 'Löschen' }).click();
    await expect(page.getByText('Das Profil wurde gelöscht.')).toBeVisible();
  });
});
