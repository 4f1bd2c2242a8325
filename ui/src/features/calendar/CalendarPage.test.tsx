import { act, configure, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeAll, describe, expect, it } from 'vitest';
import { useFeatureTogglesStore } from '../../core/settings/featureToggles';
import { applyAuth, renderRoutes, signedIn } from '../../test/app';
import { fakeCalendar } from '../../test/fakeCalendar';
import { listItemOf, testProfile } from '../profiles/profileTestData';
import { useMainServicesStore } from '../services/catalogStore';
import { catalogMainOf, sessionOf } from '../session-services/testFixtures';

const at = (day: string, clock: string) => Math.floor(new Date(`${day}T${clock}:00`).getTime() / 1000);

function open(path: string, calendar = fakeCalendar(), extra: Record<string, (args: Record<string, unknown>) => unknown> = {}) {
  applyAuth(signedIn());
  return { calendar, ...renderRoutes(path, { ...calendar.handlers, ...extra }) };
}

const box = async (title: string) => (await screen.findAllByText(title))[0]!;
const dialog = async (name: string) => screen.findByRole('dialog', { name });

// The grid is heavy for jsdom on a busy machine: wait longer for it to appear.
configure({ asyncUtilTimeout: 10_000 });

// The screen loads lazily; loading it once up front keeps each test waiting on the screen alone.
beforeAll(async () => {
  await import('./CalendarPage');
});

const plain = { subject: 'Supervision', startTime: at('2026-05-05', '10:00'), endTime: at('2026-05-05', '11:00') };

describe('calendar screen', { timeout: 60_000 }, () => {
  it('creates a plain appointment from the form and draws it from the core', async () => {
    const { core } = open('/calendar?date=2026-05-05');
    await userEvent.click(await screen.findByRole('button', { name: 'Neuer Termin' }));
    const form = await dialog('Neuer Termin');
    await userEvent.click(within(form).getByRole('radio', { name: 'Termin' }));
    await userEvent.type(within(form).getByLabelText('Titel'), 'Intervision');
    const startDay = within(form).getByLabelText('Beginn (Datum)');
    await userEvent.clear(startDay);
    await userEvent.type(startDay, '06.05.2026');
    const startClock = within(form).getByLabelText('Beginn (Uhrzeit)');
    await userEvent.clear(startClock);
    await userEvent.type(startClock, '09:00');
    // The end moved along with the start and kept the length of 50 minutes.
    expect(within(form).getByLabelText('Ende (Uhrzeit)')).toHaveProperty('value', '09:50');
    await userEvent.click(within(form).getByRole('button', { name: 'Speichern' }));

    await waitFor(() => expect(core.count('calendar.create')).toBe(1));
    expect(core.calls.find((c) => c.command === 'calendar.create')!.args).toMatchObject({
      subject: 'Intervision',
      start: at('2026-05-06', '09:00'),
      end: at('2026-05-06', '09:50'),
    });
    expect(await box('Intervision')).toBeTruthy();
  });

  it.each([
    { what: 'an empty title', title: '', end: '11:00', message: 'Dieses Feld ist erforderlich.' },
    { what: 'an end before the start', title: 'Team', end: '09:00', message: 'Das Ende muss nach dem Beginn liegen.' },
    { what: 'a time that is none', title: 'Team', end: '25:00', message: 'Bitte geben Sie eine Uhrzeit im Format HH:MM ein.' },
  ])('refuses $what at the field and writes nothing', async ({ title, end, message }) => {
    const { core } = open('/calendar?date=2026-05-05');
    await userEvent.click(await screen.findByRole('button', { name: 'Neuer Termin' }));
    const form = await dialog('Neuer Termin');
    await userEvent.click(within(form).getByRole('radio', { name: 'Termin' }));
    if (title) await userEvent.type(within(form).getByLabelText('Titel'), title);
    const endClock = within(form).getByLabelText('Ende (Uhrzeit)');
    await userEvent.clear(endClock);
    await userEvent.type(endClock, end);
    const startClock = within(form).getByLabelText('Beginn (Uhrzeit)');
    await userEvent.clear(startClock);
    await userEvent.type(startClock, '10:00');
    // Typing the start moved the end; put the wanted end back.
    await userEvent.clear(endClock);
    await userEvent.type(endClock, end);
    await userEvent.click(within(form).getByRole('button', { name: 'Speichern' }));
    expect(await within(form).findByText(message)).toBeTruthy();
    expect(core.count('calendar.create')).toBe(0);
  });

  it('deletes a plain appointment without a question', async () => {
    const { core } = open('/calendar?date=2026-05-05', fakeCalendar([plain]));
    await userEvent.click(await box('Supervision'));
    const detail = await dialog('Supervision');
    await userEvent.click(within(detail).getByRole('button', { name: 'Löschen' }));
    await waitFor(() => expect(screen.queryByText('Supervision')).toBeNull());
    expect(core.count('calendar.delete')).toBe(1);
  });

  it('asks before deleting a session appointment and names a billed session', async () => {
    const calendar = fakeCalendar([{ ...plain, subject: 'KlMa - Einzeltherapie', appointmentType: 'session', sessionId: 's1', profileId: 'p1' }]);
    calendar.billSession('s1');
    const { core } = open('/calendar?date=2026-05-05', calendar);
    await userEvent.click(await box('KlMa - Einzeltherapie'));
    await userEvent.click(within(await dialog('KlMa - Einzeltherapie')).getByRole('button', { name: 'Löschen' }));
    const ask = await dialog('Sitzung löschen');
    expect(core.count('calendar.delete')).toBe(0);
    await userEvent.click(within(ask).getByRole('button', { name: 'Löschen' }));
    expect(await screen.findByText('Dieser Termin ist mit einer abgerechneten Sitzung verknüpft und kann nicht gelöscht werden.')).toBeTruthy();
    expect(await box('KlMa - Einzeltherapie')).toBeTruthy();
  });

  it('words a billed refusal of a series delete by how many sessions were in scope', async () => {
    const calendar = fakeCalendar([{ ...plain, subject: 'KlMa - Einzeltherapie', appointmentType: 'session', sessionId: 's1', profileId: 'p1' }]);
    calendar.failNext('calendar.deleteSessionSeries', 'CANNOT_DELETE_BILLED_SESSION_APPOINTMENT', { billed: 2, total: 5 });
    open('/calendar?date=2026-05-05', calendar, {
      'calendar.getSessionContext': () => ({ session: null, mainService: null, askScope: true, clientLocked: false, seriesSize: 5 }),
    });
    await userEvent.click(await box('KlMa - Einzeltherapie'));
    await userEvent.click(within(await dialog('KlMa - Einzeltherapie')).getByRole('button', { name: 'Löschen' }));
    const scope = await dialog('Wiederkehrenden Termin löschen');
    await userEvent.click(within(scope).getByRole('radio', { name: 'Alle Termine der Serie' }));
    await userEvent.click(within(scope).getByRole('button', { name: 'Löschen' }));
    expect(
      await screen.findByText('2 von 5 ausgewählten Sitzungen sind bereits abgerechnet oder mit einem Buchungselement verknüpft und können nicht gelöscht werden.'),
    ).toBeTruthy();
    // Nothing was deleted: the appointment is still drawn.
    expect(await box('KlMa - Einzeltherapie')).toBeTruthy();
  });

  it('asks before overwriting separately edited occurrences when editing this and future events', async () => {
    const master = { subject: 'Gruppe', startTime: at('2026-05-04', '18:00'), endTime: at('2026-05-04', '19:30'), recurrence: { frequency: 'weekly' as const, interval: 1, count: 6 } };
    const calendar = fakeCalendar([master]);
    const { core } = open('/calendar?date=2026-05-11', calendar);
    // One occurrence was moved on its own before.
    await act(async () => {
      await calendar.handlers['calendar.editOccurrence']!({
        id: 'a1',
        instanceDate: new Date(at('2026-05-18', '18:00') * 1000).toISOString(),
        scope: 'this',
        changes: { start: at('2026-05-19', '18:00'), end: at('2026-05-19', '19:30') },
      });
    });
    await userEvent.click(await box('Gruppe'));
    await userEvent.click(within(await dialog('Gruppe')).getByRole('button', { name: 'Bearbeiten' }));
    const scope = await dialog('Wiederkehrenden Termin bearbeiten');
    await userEvent.click(within(scope).getByRole('radio', { name: 'Dieser und alle folgenden Termine' }));
    await userEvent.click(within(scope).getByRole('button', { name: 'Weiter' }));
    const confirm = await dialog('Einzeln geänderte Termine');
    expect(within(confirm).getByText(/^1 Termin in diesem Bereich wurde einzeln bearbeitet/)).toBeTruthy();
    await userEvent.click(within(confirm).getByRole('button', { name: 'Abbrechen' }));
    expect(core.count('calendar.editOccurrence')).toBe(0);
  });

  it('edits one occurrence of a series with the occurrence as the instance', async () => {
    const master = { subject: 'Gruppe', startTime: at('2026-05-04', '18:00'), endTime: at('2026-05-04', '19:30'), recurrence: { frequency: 'weekly' as const, interval: 1, count: 6 } };
    const { core } = open('/calendar?date=2026-05-11', fakeCalendar([master]));
    await userEvent.click(await box('Gruppe'));
    await userEvent.click(within(await dialog('Gruppe')).getByRole('button', { name: 'Bearbeiten' }));
    await userEvent.click(within(await dialog('Wiederkehrenden Termin bearbeiten')).getByRole('button', { name: 'Weiter' }));
    const form = await dialog('Termin bearbeiten');
    // The form shows the clicked occurrence, not the master's first date.
    expect(within(form).getByLabelText('Beginn (Datum)')).toHaveProperty('value', '11.05.2026');
    const title = within(form).getByLabelText('Titel');
    await userEvent.clear(title);
    await userEvent.type(title, 'Gruppe (Raum 2)');
    await userEvent.click(within(form).getByRole('button', { name: 'Speichern' }));
    await waitFor(() => expect(core.count('calendar.editOccurrence')).toBe(1));
    expect(core.calls.find((c) => c.command === 'calendar.editOccurrence')!.args).toMatchObject({
      id: 'a1',
      instanceDate: new Date(at('2026-05-11', '18:00') * 1000).toISOString(),
      scope: 'this',
      changes: { subject: 'Gruppe (Raum 2)', start: at('2026-05-11', '18:00'), end: at('2026-05-11', '19:30') },
    });
    expect(await box('Gruppe (Raum 2)')).toBeTruthy();
  });

  it('shows what the core holds after a refused save', async () => {
    const calendar = fakeCalendar([plain]);
    calendar.failNext('calendar.update', 'END_BEFORE_START');
    open('/calendar?date=2026-05-05', calendar);
    await userEvent.click(await box('Supervision'));
    await userEvent.click(within(await dialog('Supervision')).getByRole('button', { name: 'Bearbeiten' }));
    const form = await dialog('Termin bearbeiten');
    const title = within(form).getByLabelText('Titel');
    await userEvent.clear(title);
    await userEvent.type(title, 'Anders');
    await userEvent.click(within(form).getByRole('button', { name: 'Speichern' }));
    expect(await screen.findByText('Etwas ist schiefgelaufen. Bitte versuchen Sie es erneut.')).toBeTruthy();
    expect(await box('Supervision')).toBeTruthy();
    expect(screen.queryByText('Anders')).toBeNull();
  });

  it.each([
    { enabled: true, shown: true },
    { enabled: false, shown: false },
  ])('shows 1 May only while holidays are on ($enabled)', async ({ enabled, shown }) => {
    useFeatureTogglesStore.setState({ holidaysEnabled: enabled });
    const calendar = fakeCalendar([{ ...plain, startTime: at('2026-04-30', '10:00'), endTime: at('2026-04-30', '11:00') }], {
      holidays: [{ id: 'h1', date: '2026-05-01', name: 'Staatsfeiertag', countryCode: 'at' }],
    });
    open('/calendar?date=2026-05-01', calendar);
    expect(await box('Supervision')).toBeTruthy();
    if (shown) expect(await box('Staatsfeiertag')).toBeTruthy();
    else expect(screen.queryByText('Staatsfeiertag')).toBeNull();
  });

  it('keeps only the chosen view on the device', async () => {
    open('/calendar?date=2026-05-05', fakeCalendar([plain]));
    await userEvent.click(await screen.findByRole('button', { name: 'Monat' }));
    expect(JSON.parse(window.localStorage.getItem('calendar-storage')!)).toEqual({ viewType: 'dayGridMonth' });
    expect(screen.getByRole('button', { name: 'Monat' }).getAttribute('aria-pressed')).toBe('true');
  });

  it('opens the appointment of a deep link and clears the address', async () => {
    const { path } = open('/calendar?appointmentId=a1&date=2026-05-05', fakeCalendar([plain]));
    expect(await dialog('Supervision')).toBeTruthy();
    await waitFor(() => expect(path()).toBe('/calendar'));
  });

  it('moves the grid to the date of a deep link with an unknown appointment', async () => {
    const { path } = open('/calendar?appointmentId=nope&date=2026-05-05', fakeCalendar([plain]));
    expect(await box('Supervision')).toBeTruthy();
    await waitFor(() => expect(path()).toBe('/calendar'));
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('converts a plain appointment into a session with the chosen client and main service', async () => {
    useMainServicesStore.setState({ loaded: false });
    const client = listItemOf(testProfile({ id: 'p1', firstName: 'Klara', lastName: 'Mayer', codeName: 'KlMa' }));
    const { core } = open('/calendar?date=2026-05-05', fakeCalendar([plain]), {
      'profiles.getAllProfiles': () => ({ items: [client], filter: {}, sortIsDefault: true, showIsDefault: true }),
      'services.getAll': ({ kind }) => (kind === 'main' ? [catalogMainOf({ id: 'm1', title: 'Einzeltherapie' })] : []),
      'calendar.detectMainService': () => ({ mainServiceId: 'm1' }),
      'calendar.convertToSession': ({ id }) => ({ id }),
    });
    await userEvent.click(await box('Supervision'));
    await userEvent.click(within(await dialog('Supervision')).getByRole('button', { name: 'In Sitzung umwandeln' }));
    const convert = await dialog('Termin in Sitzung umwandeln');
    // The service named in the title is chosen already.
    expect(await within(convert).findByText('Einzeltherapie')).toBeTruthy();
    await userEvent.click(within(convert).getByRole('button', { name: 'Umwandeln' }));
    expect(await within(convert).findByText('Dieses Feld ist erforderlich.')).toBeTruthy();
    expect(core.count('calendar.convertToSession')).toBe(0);
    await userEvent.selectOptions(within(convert).getByRole('listbox'), 'p1');
    await userEvent.click(within(convert).getByRole('button', { name: 'Umwandeln' }));
    await waitFor(() => expect(core.count('calendar.convertToSession')).toBe(1));
    expect(core.calls.find((c) => c.command === 'calendar.convertToSession')!.args).toEqual({ id: 'a1', profileId: 'p1', mainServiceId: 'm1', placeholder: 'Sitzung' });
    expect(await screen.findByText('Termin in Sitzung umgewandelt')).toBeTruthy();
  });

  it("draws the client's avatar on a session box and none on a plain one", async () => {
    useFeatureTogglesStore.setState({ profileAvatarsEnabled: true });
    const client = listItemOf(testProfile({ id: 'p1', firstName: 'Klara', lastName: 'Mayer', codeName: 'KlMa', avatarPath: 'woman_3' }));
    const calendar = fakeCalendar([
      plain,
      { ...plain, subject: 'KlMa - Erstgespräch', startTime: at('2026-05-06', '10:00'), endTime: at('2026-05-06', '11:00'), appointmentType: 'session', sessionId: 's1', profileId: 'p1' },
    ]);
    open('/calendar?date=2026-05-05', calendar, {
      'profiles.getAllProfiles': () => ({ items: [client], filter: {}, sortIsDefault: true, showIsDefault: true }),
    });
    // The grid may draw a box anew once the clients arrive: look it up each time.
    const avatarIn = (title: string) => screen.getAllByText(title)[0]!.closest('.fc-event')!.querySelector('[data-avatar]');
    await box('KlMa - Erstgespräch');
    await waitFor(() => expect(avatarIn('KlMa - Erstgespräch')?.getAttribute('data-avatar')).toBe('woman_3'));
    expect(avatarIn('Supervision')).toBeNull();
  });

  it('does not offer a series for a session that already belongs to one', async () => {
    const calendar = fakeCalendar([{ ...plain, subject: 'KlMa - Einzeltherapie', appointmentType: 'session', sessionId: 's1', profileId: 'p1' }]);
    const { core } = open('/calendar?date=2026-05-05', calendar, {
      'calendar.getSessionContext': () => ({ session: sessionOf({ id: 's1', recurrenceId: 'r1' }), mainService: null, askScope: false, clientLocked: true, seriesSize: 1 }),
    });
    await userEvent.click(await box('KlMa - Einzeltherapie'));
    await userEvent.click(within(await dialog('KlMa - Einzeltherapie')).getByRole('button', { name: 'Bearbeiten' }));
    const form = await dialog('Termin bearbeiten');
    // A billed session keeps its client.
    expect(within(form).getByText('Abgerechnete Sitzungen können nicht geändert werden')).toBeTruthy();
    expect(within(form).getByRole('listbox')).toHaveProperty('disabled', true);
    await userEvent.click(within(form).getByRole('button', { name: 'Wiederkehrende Serie erstellen' }));
    expect(await screen.findByText('Diese Sitzung gehört bereits zu einer Serie.')).toBeTruthy();
    expect(screen.queryByRole('dialog', { name: 'Serie aus diesem Termin erstellen' })).toBeNull();
    expect(core.count('calendar.extendToSeries')).toBe(0);
  });

  it('saves only what changed on a plain appointment and draws the answer', async () => {
    const { core } = open('/calendar?date=2026-05-05', fakeCalendar([plain]));
    await userEvent.click(await box('Supervision'));
    await userEvent.click(within(await dialog('Supervision')).getByRole('button', { name: 'Bearbeiten' }));
    const form = await dialog('Termin bearbeiten');
    const title = within(form).getByLabelText('Titel');
    await userEvent.clear(title);
    await userEvent.type(title, 'Supervision (online)');
    await userEvent.click(within(form).getByRole('button', { name: 'Speichern' }));
    expect(await box('Supervision (online)')).toBeTruthy();
    expect(core.calls.find((c) => c.command === 'calendar.update')!.args).toEqual({ id: 'a1', changes: { subject: 'Supervision (online)' } });
  });
});
