import type { Locator, Page } from '@playwright/test';
import { expect, test } from './serve';
import { logIn, logOutThroughCore, openSettings } from './session';

/** A name no other test and no earlier run uses. */
const unique = (base: string) => `${base} ${Date.now().toString(36)}${Math.floor(Math.random() * 1e4)}`;

const group = (page: Page, label: string) => page.getByRole('region', { name: label, exact: true });

/** The row of a group whose name is exactly `name`. */
function row(groupLocator: Locator, name: string): Locator {
  return groupLocator.getByRole('listitem').filter({ has: groupLocator.page().getByText(name, { exact: true }) });
}

const star = (rowLocator: Locator) => rowLocator.getByRole('img', { name: 'Standardvorlage' });

test.describe('protocol templates settings', () => {
  test.afterEach(async ({ request, serve }) => logOutThroughCore(request, serve));

  test('create, star, a duplicate name and a change of type, in German', async ({ page, serve }, testInfo) => {
    // One long walk through the page; the editor loads with the first form.
    test.slow();
    await logIn(page, serve);
    await openSettings(page, serve, 'Protokolle', 'protocols');
    await expect(page.getByRole('heading', { name: 'Protokolle', level: 1 })).toBeVisible();
    await expect(page.getByRole('switch', { name: 'Privates Sitzungsprotokoll' })).toBeChecked();

    // Opening the page seeds one built-in default per type.
    const official = group(page, 'Offiziell');
    const privat = group(page, 'Privat');
    const anamnesis = group(page, 'Anamnese');
    await expect(star(row(official, 'Standard Protocol'))).toBeVisible();
    await expect(star(row(privat, 'Session Notes'))).toBeVisible();
    await expect(star(row(anamnesis, 'Standard Anamnesis'))).toBeVisible();
    await page.screenshot({ path: testInfo.outputPath('protocols-1200x800.png'), fullPage: false });

    // Create: a name and a first line of content.
    const name = unique('Erstgespräch');
    await page.getByRole('button', { name: 'Neue Vorlage' }).click();
    const form = page.getByRole('form', { name: 'Neue Vorlage' });
    await expect(form.getByLabel('Name')).toBeFocused();
    await form.getByLabel('Name').fill(`  ${name}  `);
    const editor = form.locator('[contenteditable="true"]');
    await editor.click();
    await page.keyboard.type('Anlass: Überweisung, Größe der Sorge');
    await expect(form.getByText('Anlass: Überweisung, Größe der Sorge')).toBeVisible();
    await form.getByRole('button', { name: 'Neue Vorlage' }).click();
    await expect(form).toBeHidden();
    await expect(row(official, name)).toBeVisible();
    await expect(star(row(official, name))).toHaveCount(0);

    // Star it: it becomes the only default of its type.
    await row(official, name).getByRole('button', { name: `Als Standard festlegen: ${name}` }).click();
    await expect(star(row(official, name))).toBeVisible();
    await expect(star(row(official, 'Standard Protocol'))).toHaveCount(0);

    // The same name in other letter case and with blanks is refused in its type, accepted in another.
    await page.getByRole('button', { name: 'Neue Vorlage' }).click();
    const second = page.getByRole('form', { name: 'Neue Vorlage' });
    await second.getByLabel('Name').fill(` ${name.toUpperCase()} `);
    await second.getByRole('button', { name: 'Neue Vorlage' }).click();
    await expect(second.getByRole('alert')).toHaveText('Eine Vorlage mit diesem Namen gibt es bereits.');
    await second.getByRole('radio', { name: 'Privat' }).check();
    await expect(second.getByRole('alert')).toHaveCount(0);
    await second.getByRole('button', { name: 'Neue Vorlage' }).click();
    await expect(second).toBeHidden();
    await expect(row(privat, name.toUpperCase())).toBeVisible();

    // Moving the default to another type asks first; it arrives without the star and the
    // oldest template left in its old type takes the star over.
    await row(official, name).getByRole('button', { name: `Bearbeiten: ${name}` }).click();
    const edit = page.getByRole('form', { name: 'Vorlage bearbeiten' });
    await expect(edit.getByText('Anlass: Überweisung, Größe der Sorge')).toBeVisible();
    await edit.getByRole('radio', { name: 'Anamnese' }).check();
    await edit.getByRole('button', { name: 'Änderungen speichern' }).click();
    const question = page.getByRole('dialog', { name: 'Vorlagentyp ändern?' });
    await expect(question).toContainText(
      `„${name}“ ist die Standardvorlage ihres bisherigen Typs. Wenn Sie den Typ ändern, ist sie nicht mehr Standardvorlage, denn „Standard Anamnesis“ ist die Standardvorlage für „Anamnese“.`,
    );
    await question.getByRole('button', { name: 'Typ ändern' }).click();
    await expect(edit).toBeHidden();
    await expect(row(anamnesis, name)).toBeVisible();
    await expect(star(row(anamnesis, name))).toHaveCount(0);
    await expect(star(row(anamnesis, 'Standard Anamnesis'))).toBeVisible();
    await expect(row(official, name)).toHaveCount(0);
    await expect(star(row(official, 'Standard Protocol'))).toBeVisible();

    // All of it was stored: a fresh load shows the same.
    await page.reload();
    await expect(row(anamnesis, name)).toBeVisible();
    await expect(star(row(official, 'Standard Protocol'))).toBeVisible();
    await expect(row(privat, name.toUpperCase())).toBeVisible();

    await page.setViewportSize({ width: 900, height: 600 });
    await page.screenshot({ path: testInfo.outputPath('protocols-900x600.png'), fullPage: false });
  });
});
