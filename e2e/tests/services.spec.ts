import type { Locator, Page } from '@playwright/test';
import { expect, test, type Serve } from './serve';
import { logIn, logOutThroughCore, openSettings } from './session';

async function openServices(page: Page, serve: Serve) {
  await openSettings(page, serve, 'Leistungen', 'services');
  await expect(page.getByRole('heading', { name: 'Leistungen', level: 1 })).toBeVisible();
}

/** The row of a list whose title is exactly `title`. */
function row(list: Locator, title: string): Locator {
  return list.getByRole('listitem').filter({ has: list.page().getByText(title, { exact: true }) });
}

/** A name no other test and no earlier run uses. */
const unique = (base: string) => `${base} ${Date.now().toString(36)}${Math.floor(Math.random() * 1e4)}`;

test.describe('services settings', () => {
  test.afterEach(async ({ request, serve }) => logOutThroughCore(request, serve));

  test('the login seeds the default services and the default template', async ({ page, serve }) => {
    await logIn(page, serve);
    await openServices(page, serve);

    const mains = page.getByRole('list', { name: 'Hauptleistungen' });
    const seededMains: [string, string][] = [
      ['Einzeltherapie', '50 Min. · 90,00 € · Einzelsitzung Psychotherapie'],
      ['Paartherapie', '90 Min. · 140,00 € · Sitzung mit Paaren'],
      ['Gruppentherapie', '90 Min. · 60,00 € · Gruppentherapiesitzung'],
      ['Beratung', '50 Min. · 90,00 € · Beratungsgespräch'],
      ['Supervision', '50 Min. · 100,00 € · Fachliche Supervision'],
    ];
    for (const [title, detail] of seededMains) {
      await expect(row(mains, title), title).toContainText(detail);
    }
    const additionals = page.getByRole('list', { name: 'Zusatzleistungen' });
    const seededAdditionals: [string, string][] = [
      ['Fahrtkostenpauschale', '25,00 € · Pauschale für Anfahrt'],
      ['Befundbericht', '45,00 € · Schriftlicher Befundbericht'],
      ['Telefonische Beratung', '30,00 € · Telefonisches Beratungsgespräch'],
    ];
    for (const [title, detail] of seededAdditionals) {
      await expect(row(additionals, title), title).toContainText(detail);
    }
    const templates = page.getByRole('list', { name: 'Leistungsvorlagen' });
    await expect(row(templates, 'Standardsitzung')).toContainText('Einzeltherapie · 0 Zusatzleistungen');
  });

  test('create, edit, deactivate and delete a main service in German', async ({ page, serve }) => {
    await logIn(page, serve);
    await openServices(page, serve);
    const mains = page.getByRole('list', { name: 'Hauptleistungen' });
    const title = unique('Kurzintervention');
    const renamed = `${title} (lang)`;

    // Create: a comma is a decimal mark.
    await page.getByRole('button', { name: 'Hauptleistung hinzufügen' }).click();
    const create = page.getByRole('dialog', { name: 'Hauptleistung hinzufügen' });
    await expect(create.getByLabel('Bezeichnung')).toBeFocused();
    await create.getByLabel('Bezeichnung').fill(title);
    await create.getByLabel('Preis pro Einheit').fill('23,45');
    await expect(create.getByLabel('Dauer (Min.)')).toHaveValue('50');
    await create.getByRole('button', { name: 'Speichern' }).click();
    await expect(create).toBeHidden();
    await expect(row(mains, title)).toContainText('50 Min. · 23,45 €');
    await expect(row(mains, title).getByRole('switch', { name: `${title}: Aktiv` })).toBeChecked();

    // Edit: the dialog holds the stored values; the list shows the new ones.
    await row(mains, title).getByRole('button', { name: `Bearbeiten: ${title}` }).click();
    const edit = page.getByRole('dialog', { name: 'Hauptleistung bearbeiten' });
    await expect(edit.getByLabel('Bezeichnung')).toHaveValue(title);
    await expect(edit.getByLabel('Preis pro Einheit')).toHaveValue('23,45');
    await edit.getByLabel('Bezeichnung').fill(renamed);
    await edit.getByLabel('Beschreibung').fill('Krisengespräch');
    await edit.getByLabel('Preis pro Einheit').fill('61,5');
    await edit.getByLabel('Dauer (Min.)').fill('25');
    await edit.getByRole('button', { name: 'Speichern' }).click();
    await expect(edit).toBeHidden();
    await expect(row(mains, renamed)).toContainText('25 Min. · 61,50 € · Krisengespräch');
    await expect(row(mains, title)).toHaveCount(0);

    // Deactivate: marked inactive, and still so after a reload.
    const active = row(mains, renamed).getByRole('switch', { name: `${renamed}: Aktiv` });
    // The switch's knob covers the hidden checkbox: the click goes to the switch as drawn.
    await row(mains, renamed).getByTitle('Möchten Sie diese Leistung deaktivieren? Sie erscheint dann nicht mehr in Auswahllisten.').click();
    await expect(active).not.toBeChecked();
    await expect(row(mains, renamed).getByText('Inaktiv', { exact: true })).toBeVisible();
    await expect(row(mains, renamed).getByTitle('Aktiv', { exact: true })).toBeVisible();
    await page.reload();
    await expect(row(mains, renamed).getByText('Inaktiv', { exact: true })).toBeVisible();
    await expect(active).not.toBeChecked();

    // Delete: cancelling keeps it; confirming removes it.
    await row(mains, renamed).getByRole('button', { name: `Löschen: ${renamed}` }).click();
    let confirm = page.getByRole('dialog', { name: `„${renamed}“ löschen?` });
    await expect(confirm).toContainText('Möchten Sie diese Leistung löschen? Sitzungen, die sie bereits verwenden, behalten ihre Kopie.');
    await expect(confirm.getByRole('button', { name: 'Abbrechen' })).toBeFocused();
    await confirm.getByRole('button', { name: 'Abbrechen' }).click();
    await expect(confirm).toBeHidden();
    await expect(row(mains, renamed)).toHaveCount(1);

    await row(mains, renamed).getByRole('button', { name: `Löschen: ${renamed}` }).click();
    confirm = page.getByRole('dialog', { name: `„${renamed}“ löschen?` });
    await confirm.getByRole('button', { name: 'Löschen' }).click();
    await expect(page.getByRole('status').filter({ hasText: `„${renamed}“ wurde gelöscht.` })).toBeVisible();
    await expect(row(mains, renamed)).toHaveCount(0);
    await page.reload();
    await expect(row(mains, 'Einzeltherapie')).toBeVisible();
    await expect(row(mains, renamed)).toHaveCount(0);
  });

  test('a new service template becomes the default', async ({ page, serve }) => {
    await logIn(page, serve);
    await openServices(page, serve);
    const templates = page.getByRole('list', { name: 'Leistungsvorlagen' });
    const name = unique('Erstgespräch');

    await page.getByRole('button', { name: 'Vorlage erstellen' }).click();
    const create = page.getByRole('dialog', { name: 'Vorlage erstellen' });
    await expect(create).toContainText('Leistungen können Sie hinzufügen, sobald die Vorlage gespeichert ist.');
    await create.getByLabel('Name der Vorlage').fill(name);
    await create.getByLabel('Beschreibung').fill('Für das erste Treffen');
    await create.getByRole('button', { name: 'Speichern' }).click();
    await expect(create).toBeHidden();
    const mine = row(templates, name);
    await expect(mine).toContainText('Keine Hauptleistung · 0 Zusatzleistungen');
    await expect(mine.getByText('Standard', { exact: true })).toHaveCount(0);

    // The same name again is refused at the field.
    await page.getByRole('button', { name: 'Vorlage erstellen' }).click();
    const again = page.getByRole('dialog', { name: 'Vorlage erstellen' });
    await again.getByLabel('Name der Vorlage').fill(name);
    await again.getByRole('button', { name: 'Speichern' }).click();
    await expect(again.getByLabel('Name der Vorlage')).toHaveAccessibleDescription('Eine Vorlage mit diesem Namen gibt es bereits.');
    await again.getByRole('button', { name: 'Abbrechen' }).click();
    await expect(again).toBeHidden();
    await expect(row(templates, name)).toHaveCount(1);

    // Set as default: only this one carries the mark, also after a reload.
    await mine.getByRole('button', { name: 'Als Standard festlegen' }).click();
    await expect(mine.getByText('Standard', { exact: true })).toBeVisible();
    await expect(mine.getByRole('button', { name: 'Als Standard festlegen' })).toHaveCount(0);
    await page.reload();
    await expect(mine.getByText('Standard', { exact: true })).toBeVisible();
    await expect(templates.getByText('Standard', { exact: true })).toHaveCount(1);
    await expect(row(templates, 'Standardsitzung').getByRole('button', { name: 'Als Standard festlegen' })).toBeVisible();

    // Leave the seeded template the default again and remove this one.
    await row(templates, 'Standardsitzung').getByRole('button', { name: 'Als Standard festlegen' }).click();
    await expect(row(templates, 'Standardsitzung').getByText('Standard', { exact: true })).toBeVisible();
    await mine.getByRole('button', { name: `Löschen: ${name}` }).click();
    const confirm = page.getByRole('dialog', { name: 'Löschen' });
    await expect(confirm).toContainText('Möchten Sie diese Vorlage mit allen Leistungszuordnungen löschen?');
    await confirm.getByRole('button', { name: 'Löschen' }).click();
    await expect(row(templates, name)).toHaveCount(0);
  });
});
