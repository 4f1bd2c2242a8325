import type { APIRequestContext } from '@playwright/test';
import { expect, test, type Serve } from './serve';
import { logIn, logOutThroughCore } from './session';

async function core<T>(request: APIRequestContext, serve: Serve, command: string, args: object): Promise<T> {
  const res = await request.post(`${serve.origin}/api/invoke/${command}`, {
    headers: { Authorization: `Bearer ${serve.token}` },
    data: args,
  });
  const body = (await res.json()) as { ok: boolean; value: T; error?: unknown };
  if (!body.ok) throw new Error(`${command} failed: ${JSON.stringify(body.error)}`);
  return body.value;
}

/** The day as the names show it: 05.03.26. */
const shortDay = (d: Date) =>
  `${String(d.getDate()).padStart(2, '0')}.${String(d.getMonth() + 1).padStart(2, '0')}.${String(d.getFullYear()).slice(2)}`;

test.describe('sessions', () => {
  test.afterEach(async ({ request, serve }) => logOutThroughCore(request, serve));

  test('record two sessions, move one to an earlier day, see both renumbered, delete it', async ({ page, request, serve }) => {
    test.setTimeout(90_000);
    await logIn(page, serve);
    const codeName = `Se${Date.now().toString(36).slice(-4)}`;
    const client = await core<{ id: string }>(request, serve, 'profiles.createProfile', {
      firstName: 'Selma',
      lastName: `Sitzung ${codeName}`,
      codeName,
      avatarPath: null,
      isActive: true,
    });
    try {
      await page.getByRole('navigation', { name: 'Hauptnavigation' }).getByRole('link', { name: 'Sitzungen' }).click();
      await page.getByRole('listbox', { name: 'Klient:innen' }).getByRole('option', { name: new RegExp(`Selma Sitzung ${codeName}`) }).click();
      const list = page.getByRole('listbox', { name: 'Sitzungen' });
      await expect(page.getByText('Noch keine Sitzungen').first()).toBeVisible();

      const today = shortDay(new Date());
      await page.getByRole('button', { name: '+ Neue Sitzung' }).click();
      await expect(page).toHaveURL(/\/sessions\/[0-9a-f-]{36}\?tab=general$/);
      await expect(page.getByRole('heading', { level: 1, name: `${codeName}_1_${today}` })).toBeVisible();
      // A new session takes the default template's services: its amount shows in the editor and the list.
      await expect(page.locator('.ssv-editor')).toBeVisible();
      if (process.env.CARAVELL_E2E_SCREENSHOTS) await page.screenshot({ path: `${process.env.CARAVELL_E2E_SCREENSHOTS}/session-1200.png` });
      await expect(list.getByRole('option').first()).toContainText('90,00 €');
      await page.getByRole('button', { name: '+ Neue Sitzung' }).click();
      await expect(page.getByRole('heading', { level: 1, name: `${codeName}_2_${today}` })).toBeVisible();
      await expect(list.getByRole('option')).toHaveCount(2);

      // The second session moves to New Year's Day 2025: it comes first, and the names follow the order.
      await page.getByRole('textbox', { name: /^Datum/ }).fill('01.01.2025');
      await expect(page.getByRole('heading', { level: 1, name: `${codeName}_1_01.01.25` })).toBeVisible();
      await expect(page.getByText('Gespeichert')).toBeVisible();
      await expect(list.getByRole('option', { name: new RegExp(`${codeName}_1_01\\.01\\.25`) })).toBeVisible();
      await expect(list.getByRole('option', { name: new RegExp(`${codeName}_2_${today.replace(/\./g, '\\.')}`) })).toBeVisible();
      await expect(list.getByRole('group', { name: /^(Jänner|Januar) 2025$/ })).toBeVisible();

      // A small window keeps everything within its width.
      await page.setViewportSize({ width: 900, height: 600 });
      await page.getByRole('button', { name: 'Zeitraum' }).click();
      const overflow = await page.evaluate(() =>
        [document.documentElement, ...document.querySelectorAll<HTMLElement>('.sessions-detail-column, .session-list-pane')].some(
          (el) => el.scrollWidth > el.clientWidth,
        ),
      );
      expect(overflow).toBe(false);
      if (process.env.CARAVELL_E2E_SCREENSHOTS) await page.screenshot({ path: `${process.env.CARAVELL_E2E_SCREENSHOTS}/sessions-900.png` });
      await page.getByRole('button', { name: 'Zeitraum' }).click();

      // Delete asks first and names the session.
      await page.getByRole('button', { name: 'Aktionen' }).click();
      await page.getByRole('menuitem', { name: 'Sitzung löschen' }).click();
      const confirm = page.getByRole('alertdialog', { name: `Sitzung „${codeName}_1_01.01.25“ löschen?` });
      await expect(confirm.getByRole('button', { name: 'Abbrechen' })).toBeFocused();
      await confirm.getByRole('button', { name: 'Löschen' }).click();
      await expect(page.getByText('Die Sitzung wurde gelöscht.')).toBeVisible();
      await expect(list.getByRole('option')).toHaveCount(1);
      await expect(list.getByRole('option', { name: new RegExp(`${codeName}_1_${today.replace(/\./g, '\\.')}`) })).toBeVisible();
    } finally {
      await core(request, serve, 'profiles.deleteProfile', { id: client.id });
    }
  });
});
