import type { Page } from '@playwright/test';
import { expect, test } from './serve';
import { logIn, logOutThroughCore } from './session';

/** The page is no wider than the window: nothing makes it scroll sideways. */
async function expectNoSidewaysScroll(page: Page) {
  const extra = await page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);
  expect(extra).toBeLessThanOrEqual(0);
}

test.describe('clinical records and coverage', () => {
  test.afterEach(async ({ request, serve }) => logOutThroughCore(request, serve));

  test('a coverage grant, a coded diagnosis and a goal, then the overview in German', async ({ page, serve }) => {
    test.setTimeout(90_000);
    await logIn(page, serve);
    await page.getByRole('link', { name: 'Klient:innen' }).click();
    await page.getByRole('button', { name: '+ Klient:in anlegen' }).click();
    const create = page.getByRole('dialog', { name: 'Klient:in anlegen' });
    await create.getByLabel('Vorname').fill('Jonas');
    await create.getByLabel('Nachname').fill('Dorfer');
    await create.getByRole('button', { name: 'Klient:in anlegen' }).click();
    await expect(page.getByRole('heading', { name: 'Jonas Dorfer' })).toBeVisible();

    // Coverage: a provider with its first grant; the card shows the units.
    await page.getByRole('tab', { name: 'Allgemein' }).click();
    await page.getByRole('button', { name: 'Kontingent hinzufügen' }).click();
    const form = page.getByRole('form', { name: 'Kontingent hinzufügen' });
    await expect(form.getByLabel('Name des Kontingents')).toBeFocused();
    await form.getByLabel('Name des Kontingents').fill('Bewilligung ÖGK 2026');
    await form.getByLabel('Einheiten').fill('10');
    await form.getByLabel('Beschreibung').fill('Erstantrag');
    await form.getByRole('button', { name: 'Hinzufügen' }).click();
    const card = page.getByRole('article', { name: 'Bewilligung ÖGK 2026' });
    await expect(card).toContainText('Verbrauchte Einheiten: 0 / 10');
    await expect(card).toContainText('0 %');
    await expect(card.getByRole('listitem')).toContainText('10 Einheiten');
    await expect(card.getByRole('listitem')).toContainText('Erstantrag');
    // A second grant of half units adds up.
    await card.getByRole('button', { name: 'Bewilligung hinzufügen' }).click();
    await card.getByLabel('Einheiten', { exact: true }).fill('2,5');
    await card.getByRole('button', { name: 'Hinzufügen' }).click();
    await expect(card).toContainText('Verbrauchte Einheiten: 0 / 12,5');

    // A diagnosis found through the code picker.
    await page.getByRole('tab', { name: 'Diagnosen & Medikamente' }).click();
    await page.getByRole('button', { name: 'Diagnose hinzufügen' }).click();
    const diagnosis = page.getByRole('dialog', { name: 'Diagnose hinzufügen' });
    const picker = diagnosis.getByRole('combobox');
    await expect(picker).toBeFocused();
    await picker.fill('F32.1');
    const option = diagnosis.getByRole('option', { name: /^F32\.1/ });
    await expect(option).toBeVisible();
    await option.click();
    // The chosen code stands above the search field, the list is closed.
    await expect(diagnosis.getByText('Mittelgradige depressive Episode')).toBeVisible();
    await expect(diagnosis.getByRole('option')).toHaveCount(0);
    await diagnosis.getByRole('button', { name: 'Speichern' }).click();
    await expect(page.getByText('Die Diagnose wurde gespeichert.')).toBeVisible();
    const diagnoses = page.getByRole('region', { name: 'Diagnosen' });
    await expect(diagnoses.getByRole('listitem')).toContainText('F32.1');
    await expect(diagnoses.getByRole('listitem')).toContainText('Aktiv');

    // A goal, achieved today.
    await page.getByRole('tab', { name: 'Therapeutische Werkzeuge' }).click();
    await page.getByRole('button', { name: 'Ziel hinzufügen' }).click();
    const goalDialog = page.getByRole('dialog', { name: 'Ziel hinzufügen' });
    await goalDialog.getByLabel('Titel').fill('Wieder durchschlafen');
    await goalDialog.getByRole('button', { name: 'Speichern' }).click();
    const goals = page.getByRole('region', { name: 'Therapieziele' });
    await expect(goals.getByRole('listitem')).toContainText('Wieder durchschlafen');
    await goals.getByRole('button', { name: 'Als erreicht markieren' }).click();
    await expect(goals.getByRole('listitem')).toContainText('Erreicht');
    await expect(page.getByText('Noch keine Bewertungen erfasst.', { exact: false })).toBeVisible();

    // The overview counts and lists it all.
    await page.getByRole('tab', { name: 'Übersicht' }).click();
    const stats = page.getByRole('region', { name: 'Kennzahlen' });
    await expect(stats.getByRole('button', { name: /Erreichte Ziele/ })).toContainText('0 offen');
    await expect(stats.getByRole('button', { name: /Aktive Diagnosen/ })).toContainText('Mittelgradige depressive Episode');
    const timeline = page.getByRole('region', { name: 'Verlauf' });
    await expect(timeline).toContainText('Ziel erreicht: Wieder durchschlafen');
    await expect(timeline).toContainText('Ziel hinzugefügt: Wieder durchschlafen');
    await expect(timeline).toContainText('Profil angelegt');
    // A timeline entry leads to its tab.
    await timeline.getByRole('button', { name: 'Ziele öffnen' }).first().click();
    await expect(page.getByRole('tab', { name: 'Therapeutische Werkzeuge' })).toHaveAttribute('aria-selected', 'true');

    // The narrow window: no tab scrolls sideways.
    await page.setViewportSize({ width: 900, height: 600 });
    for (const tab of ['Übersicht', 'Allgemein', 'Therapeutische Werkzeuge', 'Diagnosen & Medikamente']) {
      await page.getByRole('tab', { name: tab }).click();
      await expectNoSidewaysScroll(page);
    }

    // Clean up: the client goes again, so later specs start without clients.
    await page.getByRole('button', { name: 'Aktionen' }).click();
    await page.getByRole('menuitem', { name: 'Profil löschen' }).click();
    await page.getByRole('alertdialog', { name: '„Jonas Dorfer“ löschen?' }).getByRole('button', { name: 'Löschen' }).click();
    await expect(page.getByText('Das Profil wurde gelöscht.')).toBeVisible();
  });
});
