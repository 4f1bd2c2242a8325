import type { APIRequestContext, Page } from '@playwright/test';
import { expect, test, type Serve } from './serve';
import { invokeCore as core, logIn, logOutThroughCore } from './session';

interface Client {
  id: string;
  name: string;
  codeName: string;
}

/** A client of its own for each test, so the tests never see each other's records. */
async function createClient(request: APIRequestContext, serve: Serve, firstName: string): Promise<Client> {
  const codeName = `Sr${Date.now().toString(36).slice(-5)}`;
  const lastName = `Verlauf ${codeName}`;
  const { id } = await core<{ id: string }>(request, serve, 'profiles.createProfile', {
    firstName,
    lastName,
    codeName,
    avatarPath: null,
    isActive: true,
  });
  return { id, name: `${firstName} ${lastName}`, codeName };
}

async function openClient(page: Page, client: Client, tab: string) {
  await page.getByRole('navigation', { name: 'Hauptnavigation' }).getByRole('link', { name: 'Klient:innen' }).click();
  await page.getByRole('searchbox', { name: 'Klient:innen durchsuchen …' }).fill(client.codeName);
  await page.getByRole('listbox', { name: 'Klient:innen' }).getByRole('option', { name: new RegExp(client.name) }).click();
  await expect(page.getByRole('heading', { name: client.name })).toBeVisible();
  await page.getByRole('tab', { name: tab }).click();
}

/** Opens the client on the sessions page (it may already be chosen there) and records its nth session. */
async function recordSession(page: Page, client: Client, nth: number) {
  await page.getByRole('navigation', { name: 'Hauptnavigation' }).getByRole('link', { name: 'Sitzungen' }).click();
  const pick = page.getByRole('listbox', { name: 'Klient:innen' }).getByRole('option', { name: new RegExp(client.name) });
  const newSession = page.getByRole('button', { name: '+ Neue Sitzung' });
  await expect(pick.or(newSession)).toBeVisible();
  if (await pick.isVisible()) await pick.click();
  await expect(page.locator('.session-list-pane')).toContainText(client.name);
  await newSession.click();
  await expect(page).toHaveURL(/\/sessions\/[0-9a-f-]{36}\?tab=general$/);
  await expect(page.getByRole('listbox', { name: 'Sitzungen' }).getByRole('option')).toHaveCount(nth);
  await expect(page.locator('.ssv-editor')).toBeVisible();
}

test.describe('session records seen on the client', () => {
  // A step that cannot find its element fails with its name rather than at the test's end.
  test.use({ actionTimeout: 30_000 });
  test.afterEach(async ({ request, serve }) => logOutThroughCore(request, serve));

  test('a coverage grant used in a session counts on the session and on the client', async ({ page, request, serve }) => {
    test.setTimeout(180_000);
    await logIn(page, serve);
    const client = await createClient(request, serve, 'Klara');
    try {
      await openClient(page, client, 'Allgemein');
      await page.getByRole('button', { name: 'Kontingent hinzufügen' }).click();
      const form = page.getByRole('form', { name: 'Kontingent hinzufügen' });
      await form.getByLabel('Name des Kontingents').fill('Bewilligung BVAEB');
      await form.getByLabel('Einheiten').fill('10');
      await form.getByRole('button', { name: 'Hinzufügen' }).click();
      const card = page.getByRole('article', { name: 'Bewilligung BVAEB' });
      await expect(card).toContainText('Verbrauchte Einheiten: 0 / 10');

      await recordSession(page, client, 1);
      const coverage = page.getByRole('region', { name: 'Kostenträger' });
      await coverage.getByRole('button', { name: 'Kostenträger hinzufügen: Bewilligung BVAEB (10 / 10 verbleibende Einheiten)' }).click();
      await expect(coverage.getByRole('listitem')).toContainText('Bewilligung BVAEB');
      await expect(coverage.getByRole('listitem')).toContainText('9 / 10 verbleibende Einheiten');

      await openClient(page, client, 'Allgemein');
      await expect(page.getByRole('article', { name: 'Bewilligung BVAEB' })).toContainText('Verbrauchte Einheiten: 1 / 10');
    } finally {
      await core(request, serve, 'profiles.deleteProfile', { id: client.id });
    }
  });

  test('a goal achieved in a session shows on the client timeline', async ({ page, request, serve }) => {
    test.setTimeout(180_000);
    await logIn(page, serve);
    const client = await createClient(request, serve, 'Gerda');
    try {
      await openClient(page, client, 'Therapeutische Werkzeuge');
      await page.getByRole('button', { name: 'Ziel hinzufügen' }).click();
      const goalDialog = page.getByRole('dialog', { name: 'Ziel hinzufügen' });
      await goalDialog.getByLabel('Titel').fill('Allein einkaufen gehen');
      await goalDialog.getByRole('button', { name: 'Speichern' }).click();
      await expect(page.getByRole('region', { name: 'Therapieziele' }).getByRole('listitem')).toContainText('Allein einkaufen gehen');

      await recordSession(page, client, 1);
      const mark = page.getByRole('button', { name: 'Als erreicht markieren: Allein einkaufen gehen' });
      await mark.click();
      await expect(page.getByText('In dieser Sitzung erreicht')).toBeVisible();

      await openClient(page, client, 'Übersicht');
      const timeline = page.getByRole('region', { name: 'Verlauf' });
      await expect(timeline).toContainText('Ziel erreicht: Allein einkaufen gehen');
      await expect(page.getByRole('region', { name: 'Kennzahlen' }).getByRole('button', { name: /Erreichte Ziele/ })).toContainText('0 offen');
    } finally {
      await core(request, serve, 'profiles.deleteProfile', { id: client.id });
    }
  });

  test('a scale rated in two sessions draws two points on the chart', async ({ page, request, serve }) => {
    test.setTimeout(180_000);
    await logIn(page, serve);
    const client = await createClient(request, serve, 'Mira');
    try {
      await openClient(page, client, 'Therapeutische Werkzeuge');
      await page.getByRole('button', { name: 'Skala hinzufügen' }).click();
      await page.getByRole('textbox', { name: 'Name der Skala' }).fill('Schlafqualität');
      await page.getByRole('button', { name: 'Speichern' }).click();
      await expect(page.getByText('Schlafqualität')).toBeVisible();

      // The chart draws one point a day: the first session moves to an earlier day.
      await recordSession(page, client, 1);
      await page.getByRole('textbox', { name: /^Datum/ }).fill('02.03.2026');
      await expect(page.getByText('Gespeichert')).toBeVisible();
      await page.getByRole('slider', { name: 'Schlafqualität' }).fill('3');
      await expect(page.locator('.session-metric-value')).toHaveText('3');

      await recordSession(page, client, 2);
      await page.getByRole('slider', { name: 'Schlafqualität' }).fill('7');
      await expect(page.locator('.session-metric-value')).toHaveText('7');

      await openClient(page, client, 'Therapeutische Werkzeuge');
      const chart = page.getByRole('img', { name: 'Verlauf der Bewertungen' });
      // The chart library loads with the chart; a busy machine takes a while to parse it.
      await expect(chart).toBeVisible({ timeout: 30_000 });
      await expect(chart.locator('.recharts-line-dot')).toHaveCount(2);
      await expect(chart).toContainText('2.3');
    } finally {
      await core(request, serve, 'profiles.deleteProfile', { id: client.id });
    }
  });
});
