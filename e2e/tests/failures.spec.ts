import fs from 'node:fs';
import path from 'node:path';
import type { APIRequestContext, Page } from '@playwright/test';
import { expect, test, type Serve } from './serve';
import { logIn, logOutThroughCore } from './session';

interface Received {
  type?: string;
  message?: string;
  transaction?: string;
  contexts?: { trace?: { op?: string } };
  exception?: { type?: string; value?: string };
  contact_email?: string;
}

const collector = (serve: Serve) => `${serve.servers}/errors/api`;

async function received(request: APIRequestContext, serve: Serve): Promise<Received[]> {
  return (await (await request.get(`${collector(serve)}/received`)).json()) as Received[];
}

async function ofType(request: APIRequestContext, serve: Serve, type: string): Promise<Received[]> {
  return (await received(request, serve)).filter((r) => r.type === type);
}

async function counts(request: APIRequestContext, serve: Serve): Promise<Record<string, number>> {
  return (await (await request.get(`${collector(serve)}/counts`)).json()) as Record<string, number>;
}

function logText(serve: Serve): string {
  const dir = path.join(serve.dataDir, 'logs');
  return fs
    .readdirSync(dir)
    .filter((f) => f.endsWith('.log'))
    .map((f) => fs.readFileSync(path.join(dir, f), 'utf8'))
    .join('\n');
}

const sidebar = (page: Page) => page.getByRole('navigation', { name: 'Hauptnavigation' });

test.beforeEach(async ({ request, serve }) => {
  await request.delete(`${collector(serve)}/received`);
});

test.afterEach(async ({ request, serve }) => {
  await request.put(`${collector(serve)}/outage`, { data: { down: false } });
  await logOutThroughCore(request, serve);
});

test('a component that throws shows the error page, lands in the log file and is reported once', async ({ page, request, serve }) => {
  await logIn(page, serve);
  // A list answer the screen cannot draw: one of its rows is missing.
  await page.route('**/api/invoke/profiles.getAllProfiles', async (route) => {
    const answer = (await (await route.fetch()).json()) as { ok: boolean; value: { items: unknown[] } };
    answer.value.items = [null];
    await route.fulfill({ json: answer });
  });
  await sidebar(page).getByRole('link', { name: 'Klient:innen' }).click();
  await expect(page.getByRole('heading', { name: 'Etwas ist schiefgelaufen' })).toBeVisible();

  await expect.poll(async () => (await counts(request, serve)).event).toBe(1);
  await expect.poll(() => logText(serve)).toContain('[render] [user=e2e-anna] caught rendering error: TypeError');
  expect(logText(serve)).toContain('component stack:');

  // Anything reported alongside would have arrived before a later trace.
  await page.unroute('**/api/invoke/profiles.getAllProfiles');
  await page.getByRole('link', { name: 'Zur Startseite' }).click();
  await expect(page).toHaveURL(`${serve.origin}/dashboard`);
  await expect
    .poll(async () => (await ofType(request, serve, 'transaction')).some((t) => t.transaction === '/dashboard'))
    .toBe(true);
  expect((await counts(request, serve)).event).toBe(1);
  const events = await ofType(request, serve, 'event');
  expect(events[0]!.exception?.type).toBe('TypeError');
  expect(events[0]!.message).toContain('component stack:');
});

test('ten thousand page errors in a second leave the app usable and the log under its limit', async ({ page, request, serve }) => {
  await logIn(page, serve);
  const thrown = await page.evaluate(() => {
    let n = 0;
    for (; n < 10_000; n++) window.dispatchEvent(new ErrorEvent('error', { error: new RangeError(`render loop ${n}`) }));
    return n;
  });
  expect(thrown).toBe(10_000);

  await expect.poll(() => logText(serve)).toContain('page log records dropped:');
  await sidebar(page).getByRole('link', { name: 'Einstellungen' }).click();
  await expect(page).toHaveURL(`${serve.origin}/settings/personal`);
  await expect(page.getByRole('heading', { level: 1, name: 'Persönliches' })).toBeVisible();

  const dir = path.join(serve.dataDir, 'logs');
  const onDisk = fs.readdirSync(dir).reduce((sum, f) => sum + fs.statSync(path.join(dir, f)).size, 0);
  // The current file and one old one, 40 kB each, and the record that tipped it over.
  expect(onDisk).toBeLessThanOrEqual(2 * 40_000 + 4_000);
  expect((await counts(request, serve)).event).toBeLessThan(1_000);
});

test('a route change arrives at the collector as a trace named by its route', async ({ page, request, serve }) => {
  await logIn(page, serve);
  await sidebar(page).getByRole('link', { name: 'Einstellungen' }).click();
  await expect(page).toHaveURL(`${serve.origin}/settings/personal`);
  await expect
    .poll(async () =>
      (await ofType(request, serve, 'transaction')).some(
        (t) => t.transaction === '/settings/personal' && t.contexts?.trace?.op === 'navigation',
      ),
    )
    .toBe(true);
  const pageLoads = (await ofType(request, serve, 'transaction')).filter((t) => t.contexts?.trace?.op === 'pageload');
  expect(pageLoads.length).toBeGreaterThan(0);
});

test('feedback goes out scrubbed, and a collector that is down is said so', async ({ page, request, serve }) => {
  await logIn(page, serve);
  await page.getByRole('button', { name: 'Feedback geben' }).click();
  const form = page.getByRole('dialog', { name: 'Feedback senden' });
  await expect(form.getByLabel('E-Mail für Rückfragen (optional)')).toHaveValue(/@/);
  await expect(form.getByLabel('Bildschirmfoto des Fensters anhängen')).toHaveCount(0);
  await form.getByLabel('Ihre Nachricht').fill('Rechnung an klient@example.org mit AT61 1904 3002 3457 3201 fehlt');
  await form.getByRole('button', { name: 'Senden' }).click();
  await expect(page.getByText('Danke! Ihr Feedback wurde gesendet.')).toBeVisible();
  await expect(form).toHaveCount(0);
  const feedback = await ofType(request, serve, 'feedback');
  expect(feedback).toHaveLength(1);
  expect(feedback[0]!.message).toBe('Rechnung an [email] mit [iban] fehlt');

  await request.put(`${collector(serve)}/outage`, { data: { down: true } });
  await page.getByRole('button', { name: 'Feedback geben' }).click();
  await form.getByLabel('Ihre Nachricht').fill('Noch einmal');
  await form.getByRole('button', { name: 'Senden' }).click();
  await expect(form.getByRole('alert')).toHaveText(
    'Ihr Feedback konnte nicht gesendet werden. Bitte versuchen Sie es später noch einmal.',
  );
  await expect(form.getByLabel('Ihre Nachricht')).toHaveValue('Noch einmal');
});
