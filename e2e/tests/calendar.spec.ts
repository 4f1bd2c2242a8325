import type { APIRequestContext, Locator, Page } from '@playwright/test';
import { expect, test, type Serve } from './serve';
import { logIn, logOutThroughCore, openSettings } from './session';

async function core<T>(request: APIRequestContext, serve: Serve, command: string, args: object): Promise<T> {
  const res = await request.post(`${serve.origin}/api/invoke/${command}`, {
    headers: { Authorization: `Bearer ${serve.token}` },
    data: args,
  });
  const body = (await res.json()) as { ok: boolean; value: T; error?: unknown };
  if (!body.ok) throw new Error(`${command} failed: ${JSON.stringify(body.error)}`);
  return body.value;
}

interface Appointment {
  id: string;
  subject: string;
  startTime: number;
  endTime: number;
  sessionId: string | null;
}
interface RangeEvent {
  appointment: Appointment;
  start: number;
  end: number;
}

const pad = (n: number) => String(n).padStart(2, '0');
const dayOf = (d: Date) => `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
const seconds = (d: Date) => Math.floor(d.getTime() / 1000);

/** A Monday in a week of next year nothing else uses, so tests never meet each other's rows. */
function mondayOfWeek(weeksAhead: number): Date {
  const d = new Date();
  d.setFullYear(d.getFullYear() + 1, 0, 5);
  d.setDate(d.getDate() - ((d.getDay() + 6) % 7) + weeksAhead * 7);
  d.setHours(0, 0, 0, 0);
  return d;
}
const plusDays = (d: Date, days: number, hours = 0, minutes = 0) => {
  const next = new Date(d);
  next.setDate(next.getDate() + days);
  next.setHours(hours, minutes, 0, 0);
  return next;
};

const unique = (prefix: string) => `${prefix} ${Date.now().toString(36).slice(-5)}`;

async function rangeOf(request: APIRequestContext, serve: Serve, from: Date, to: Date, subject: string): Promise<RangeEvent[]> {
  const { events } = await core<{ events: RangeEvent[] }>(request, serve, 'calendar.getRange', { from: seconds(from), to: seconds(to) });
  return events.filter((e) => e.appointment.subject.startsWith(subject));
}

async function openWeek(page: Page, monday: Date) {
  await page.goto(`${new URL(page.url()).origin}/calendar?date=${dayOf(monday)}`);
  await page.getByRole('group', { name: 'Ansicht' }).getByRole('button', { name: 'Woche' }).click();
  await expect(page.locator(`.fc-timegrid-col[data-date="${dayOf(monday)}"]`)).toBeVisible();
}

const column = (page: Page, day: Date) => page.locator(`.fc-timegrid-col[data-date="${dayOf(day)}"]`);
const slot = (page: Page, clock: string) => page.locator(`.fc-timegrid-slot-lane[data-time="${clock}:00"]`).first();

/** Presses in one day's column at one half-hour and lets go at another. */
async function selectSlots(page: Page, day: Date, from: string, to: string) {
  const col = (await column(page, day).boundingBox())!;
  await slot(page, from).scrollIntoViewIfNeeded();
  const a = (await slot(page, from).boundingBox())!;
  const b = (await slot(page, to).boundingBox())!;
  const x = col.x + col.width / 2;
  await page.mouse.move(x, a.y + a.height / 2);
  await page.mouse.down();
  await page.mouse.move(x, b.y + b.height / 2, { steps: 5 });
  await page.mouse.up();
}

async function dragBy(page: Page, box: Locator, dx: number, dy: number) {
  await box.scrollIntoViewIfNeeded();
  const r = (await box.boundingBox())!;
  await page.mouse.move(r.x + r.width / 2, r.y + Math.min(8, r.height / 2));
  await page.mouse.down();
  await page.mouse.move(r.x + r.width / 2 + dx / 2, r.y + 8 + dy / 2, { steps: 5 });
  await page.mouse.move(r.x + r.width / 2 + dx, r.y + 8 + dy, { steps: 5 });
  await page.mouse.up();
}

/** At 1200×800 and 900×600 the screen keeps within the window's width; screenshots when asked for. */
async function fitsBothSizes(page: Page, name: string) {
  const dir = process.env.CARAVELL_E2E_SCREENSHOTS;
  const overflowing = () =>
    page.evaluate(() => {
      const clipped = [document.documentElement, ...document.querySelectorAll<HTMLElement>('.app-main, .calendar-grid, .dialog')].some(
        (el) => el.scrollWidth > el.clientWidth,
      );
      // The grid clips its own columns: the last day must end inside it.
      const grid = document.querySelector('.calendar-grid')?.getBoundingClientRect();
      const days = [...document.querySelectorAll('.fc-col-header-cell, .fc-daygrid-day')].map((el) => el.getBoundingClientRect().right);
      return clipped || (grid !== undefined && days.some((right) => right > grid.right + 1));
    });
  for (const size of [{ width: 1200, height: 800 }, { width: 900, height: 600 }]) {
    await page.setViewportSize(size);
    // The grid lays itself out again after a resize.
    await expect.poll(overflowing).toBe(false);
    if (dir) await page.screenshot({ path: `${dir}/${name}-${size.width}.png` });
  }
  await page.setViewportSize({ width: 1200, height: 800 });
}

async function newClient(request: APIRequestContext, serve: Serve) {
  const codeName = `Ka${Date.now().toString(36).slice(-4)}`;
  const client = await core<{ id: string }>(request, serve, 'profiles.createProfile', {
    firstName: 'Karla',
    lastName: `Kalender ${codeName}`,
    codeName,
    avatarPath: null,
    isActive: true,
  });
  return { ...client, codeName };
}

test.describe('calendar', () => {
  test.afterEach(async ({ request, serve }) => logOutThroughCore(request, serve));

  test('a weekly session series from a chosen slot', async ({ page, request, serve }) => {
    test.setTimeout(120_000);
    await logIn(page, serve);
    const client = await newClient(request, serve);
    const monday = mondayOfWeek(1);
    try {
      await openWeek(page, monday);
      await selectSlots(page, plusDays(monday, 1), '10:00', '10:30');
      const form = page.getByRole('dialog', { name: 'Neuer Termin' });
      await expect(form.getByRole('radio', { name: 'Sitzung' })).toBeChecked();
      await expect(form.getByLabel('Beginn (Uhrzeit)')).toHaveValue('10:00');
      await form.getByLabel('Klient:in suchen').fill(client.codeName);
      await form.getByRole('listbox').selectOption(client.id);
      // A default template fills the main service; without one the first catalog entry is taken.
      const main = form.getByRole('button', { name: /Hauptleistung/ }).first();
      if ((await main.textContent())?.includes('Hauptleistung auswählen')) {
        await main.click();
        await form.getByRole('option').nth(1).click();
      }
      await form.getByRole('checkbox', { name: 'Wiederholung' }).check();
      const count = form.getByLabel('Anzahl der Sitzungen');
      await count.fill('1');
      await expect(form.getByText('Bitte geben Sie mindestens 2 Sitzungen ein.')).toBeVisible();
      await count.fill('5');
      await fitsBothSizes(page, 'calendar-form');
      await form.getByRole('button', { name: 'Speichern' }).click();
      await expect(form).toBeHidden();

      // Five sessions, one a week on Tuesday at 10:00.
      const events = await rangeOf(request, serve, monday, plusDays(monday, 42), client.codeName);
      expect(events.map((e) => new Date(e.start * 1000).getDay())).toEqual([2, 2, 2, 2, 2]);
      expect(events.every((e) => new Date(e.start * 1000).getHours() === 10)).toBe(true);
      await expect(column(page, plusDays(monday, 1)).getByText(new RegExp(client.codeName))).toBeVisible();
      await page.getByRole('button', { name: 'Weiter' }).click();
      await expect(column(page, plusDays(monday, 8)).getByText(new RegExp(client.codeName))).toBeVisible();
      await fitsBothSizes(page, 'calendar-week');
    } finally {
      await core(request, serve, 'profiles.deleteProfile', { id: client.id });
    }
  });

  test('dragging one occurrence a day on moves only it', async ({ page, request, serve }) => {
    test.setTimeout(90_000);
    await logIn(page, serve);
    const title = unique('Gruppe');
    const monday = mondayOfWeek(10);
    await core(request, serve, 'calendar.create', {
      subject: title,
      start: seconds(plusDays(monday, 1, 18)),
      end: seconds(plusDays(monday, 1, 19)),
      recurrence: { frequency: 'weekly', interval: 1, count: 4 },
    });
    const secondWeek = plusDays(monday, 7);
    await openWeek(page, secondWeek);
    const box = column(page, plusDays(secondWeek, 1)).locator('.fc-event', { hasText: title });
    const width = (await column(page, plusDays(secondWeek, 1)).boundingBox())!.width;
    await dragBy(page, box, width, 0);
    await expect(column(page, plusDays(secondWeek, 2)).locator('.fc-event', { hasText: title })).toBeVisible();
    await expect(column(page, plusDays(secondWeek, 1)).locator('.fc-event', { hasText: title })).toHaveCount(0);

    const events = await rangeOf(request, serve, monday, plusDays(monday, 28), title);
    // Tuesday, Wednesday (the moved one), Tuesday, Tuesday: no copy left at the old slot.
    expect(events.map((e) => new Date(e.start * 1000).getDay())).toEqual([2, 3, 2, 2]);
  });

  test('deleting this and future events from the fifth keeps the first four', async ({ page, request, serve }) => {
    test.setTimeout(90_000);
    await logIn(page, serve);
    const title = unique('Intervision');
    const monday = mondayOfWeek(20);
    await core(request, serve, 'calendar.create', {
      subject: title,
      start: seconds(plusDays(monday, 3, 8)),
      end: seconds(plusDays(monday, 3, 9)),
      recurrence: { frequency: 'weekly', interval: 1, count: 8 },
    });
    const fifthWeek = plusDays(monday, 28);
    await openWeek(page, fifthWeek);
    await column(page, plusDays(fifthWeek, 3)).locator('.fc-event', { hasText: title }).click();
    await page.getByRole('dialog', { name: title }).getByRole('button', { name: 'Löschen' }).click();
    const scope = page.getByRole('dialog', { name: 'Wiederkehrenden Termin löschen' });
    await scope.getByRole('radio', { name: 'Dieser und alle folgenden Termine' }).check();
    await scope.getByRole('button', { name: 'Löschen' }).click();
    await expect(column(page, plusDays(fifthWeek, 3)).locator('.fc-event', { hasText: title })).toHaveCount(0);

    const events = await rangeOf(request, serve, monday, plusDays(monday, 70), title);
    expect(events.map((e) => dayOf(new Date(e.start * 1000)))).toEqual([0, 7, 14, 21].map((d) => dayOf(plusDays(monday, d + 3))));
  });

  test('create, resize and delete a plain appointment', async ({ page, request, serve }) => {
    test.setTimeout(90_000);
    await logIn(page, serve);
    const title = unique('Teamsitzung');
    const monday = mondayOfWeek(30);
    const wednesday = plusDays(monday, 2);
    await openWeek(page, monday);

    await page.getByRole('button', { name: 'Neuer Termin' }).click();
    const form = page.getByRole('dialog', { name: 'Neuer Termin' });
    await form.getByRole('radio', { name: 'Termin' }).check();
    await form.getByLabel('Titel').fill(title);
    await form.getByLabel('Beginn (Datum)').fill(`${pad(wednesday.getDate())}.${pad(wednesday.getMonth() + 1)}.${wednesday.getFullYear()}`);
    await form.getByLabel('Beginn (Uhrzeit)').fill('09:00');
    await form.getByLabel('Ende (Uhrzeit)').fill('10:00');
    await form.getByRole('button', { name: 'Speichern' }).click();
    const box = column(page, wednesday).locator('.fc-event', { hasText: title });
    await expect(box).toBeVisible();

    // Resizing by one half-hour slot lengthens it to 10:30.
    await box.hover();
    const resizer = box.locator('.fc-event-resizer-end');
    const slotHeight = (await slot(page, '09:00').boundingBox())!.height;
    const r = (await resizer.boundingBox())!;
    await page.mouse.move(r.x + r.width / 2, r.y + r.height / 2);
    await page.mouse.down();
    await page.mouse.move(r.x + r.width / 2, r.y + r.height / 2 + slotHeight, { steps: 6 });
    await page.mouse.up();
    await expect
      .poll(async () => (await rangeOf(request, serve, monday, plusDays(monday, 7), title)).map((e) => new Date(e.end * 1000).getMinutes()))
      .toEqual([30]);

    // A plain appointment goes without a question.
    await box.click();
    await page.getByRole('dialog', { name: title }).getByRole('button', { name: 'Löschen' }).click();
    await expect(box).toHaveCount(0);
    expect(await rangeOf(request, serve, monday, plusDays(monday, 7), title)).toEqual([]);
  });

  test('1 May in the month view goes away with the holidays switch', async ({ page, serve }) => {
    test.setTimeout(90_000);
    await logIn(page, serve);
    const year = new Date().getFullYear() + 1;
    await page.goto(`${serve.origin}/calendar?date=${year}-05-04`);
    await page.getByRole('group', { name: 'Ansicht' }).getByRole('button', { name: 'Monat' }).click();
    const mayDay = page.locator(`.fc-daygrid-day[data-date="${year}-05-01"]`);
    await expect(mayDay.getByText(/Staatsfeiertag|Tag der Arbeit/)).toBeVisible();
    await fitsBothSizes(page, 'calendar-month');

    await openSettings(page, serve, 'Kalender', 'calendar');
    const holidaysSwitch = page.getByRole('switch', { name: 'Feiertage importieren' });
    // The drawn switch over the hidden box is what a practitioner clicks.
    const drawnSwitch = holidaysSwitch.locator('xpath=..');
    await drawnSwitch.click();
    await expect(holidaysSwitch).not.toBeChecked();
    try {
      await page.getByRole('navigation', { name: 'Hauptnavigation' }).getByRole('link', { name: 'Kalender' }).click();
      await page.goto(`${serve.origin}/calendar?date=${year}-05-04`);
      await page.getByRole('group', { name: 'Ansicht' }).getByRole('button', { name: 'Monat' }).click();
      await expect(page.locator(`.fc-daygrid-day[data-date="${year}-05-04"]`)).toBeVisible();
      await expect(mayDay.getByText(/Staatsfeiertag|Tag der Arbeit/)).toHaveCount(0);
    } finally {
      await openSettings(page, serve, 'Kalender', 'calendar');
      await drawnSwitch.click();
      await expect(holidaysSwitch).toBeChecked();
    }
  });

  test('a session opens its appointment in the calendar', async ({ page, request, serve }) => {
    test.setTimeout(90_000);
    await logIn(page, serve);
    const client = await newClient(request, serve);
    const monday = mondayOfWeek(40);
    try {
      const made = await core<{ appointments: Appointment[]; sessionIds: string[] }>(request, serve, 'calendar.createSession', {
        profileId: client.id,
        start: seconds(plusDays(monday, 4, 11)),
        placeholder: 'Sitzung',
      });
      await page.goto(`${serve.origin}/sessions/${made.sessionIds[0]}`);
      await page.getByRole('link', { name: 'Im Kalender öffnen' }).click();
      // The title follows the session's services (a default template may have set them): the code name leads it.
      const detail = page.getByRole('dialog', { name: new RegExp(`^${client.codeName} - `) });
      await expect(detail).toBeVisible();
      await expect(detail.getByRole('button', { name: 'Sitzung öffnen' })).toBeVisible();
      await expect(page).toHaveURL(`${serve.origin}/calendar`);
      await expect(column(page, plusDays(monday, 4)).locator('.fc-event', { hasText: client.codeName })).toBeVisible();
      await fitsBothSizes(page, 'calendar-detail');

      // A session appointment keeps the length its main service gives it.
      await detail.getByRole('button', { name: 'Schließen' }).click();
      const box = column(page, plusDays(monday, 4)).locator('.fc-event', { hasText: client.codeName });
      await box.hover();
      await expect(box.locator('.fc-event-resizer-end')).toHaveCount(0);
    } finally {
      await core(request, serve, 'profiles.deleteProfile', { id: client.id });
    }
  });
});
