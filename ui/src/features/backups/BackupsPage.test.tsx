import { act, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { appEvents } from '../../core/events/appEvents';
import { registerPendingSave } from '../../core/events/pendingSaves';
import { useAuthStore } from '../../core/session/authStore';
import { createFormatters } from '../../shared/format/formatters';
import { useSnackbarStore } from '../../shared/toasts/snackbar';
import { applyAuth, renderRoutes, signedIn } from '../../test/app';
import { backupFailure, fakeBackups, type FakeBackup } from '../../test/fakeBackups';
import { BACKUP_ERROR_KEYS } from './backupErrors';
import { formatBackupSize } from './backupSize';
import { useBackupsStore } from './backupsStore';
import { registerSampleDataRemoval } from './sampleDataSeam';

const DAY = 86_400;
const BASE = 1_781_000_000;

const AUTO: FakeBackup = {
  id: 1,
  backupType: 'auto',
  createdAt: BASE,
  requiresUserPassword: false,
  fileName: 'auto_1.enc',
  sizeBytes: 1536,
  fileMissing: false,
};
const AUTO_EMPTY: FakeBackup = { ...AUTO, id: 2, createdAt: BASE - DAY, fileName: 'auto_2.enc', sizeBytes: 0 };
const FULL_PROTECTED: FakeBackup = {
  id: 3,
  backupType: 'full',
  createdAt: BASE - 2 * DAY,
  requiresUserPassword: true,
  fileName: 'backup_a.cvbackup',
  sizeBytes: 3 * 1024 * 1024 + 300 * 1024,
  fileMissing: false,
  password: 'Sonne 2026',
  manifest: {
    createdAt: '2026-06-07T10:20:00Z',
    numberOfProfiles: 12,
    numberOfSessions: 345,
    numberOfAccElements: 67,
    fileCount: 8,
    lastActivityAt: '2026-06-06T16:05:00Z',
  },
};
const FULL_MISSING: FakeBackup = {
  ...FULL_PROTECTED,
  id: 4,
  createdAt: BASE - 4 * DAY,
  requiresUserPassword: false,
  password: undefined,
  fileName: 'backup_b.cvbackup',
  fileMissing: true,
};

const cleanups: (() => void)[] = [];
afterEach(() => {
  cleanups.splice(0).forEach((off) => off());
  act(() => appEvents.emit('data-reset'));
  useBackupsStore.setState({ status: 'idle', progress: null });
});

type Fake = ReturnType<typeof fakeBackups>;

/** The page on a fake catalogue; `prepare` runs before the page reads it. */
function openPage(rows: FakeBackup[] = [AUTO, AUTO_EMPTY, FULL_PROTECTED, FULL_MISSING], prepare?: (fake: Fake) => void) {
  const fake = fakeBackups(rows);
  prepare?.(fake);
  applyAuth(signedIn());
  const view = renderRoutes('/settings/backups', fake.handlers);
  fake.attach(view.core);
  return { fake, ...view };
}

// Rows by their section's heading: cheaper than role queries over the whole app.
const rowsOf = (headingId: string) => [...(document.getElementById(headingId)?.closest('section')?.querySelectorAll('li') ?? [])];
const autoRows = () => rowsOf('backups-auto-title');
const fullRows = () => rowsOf('backups-full-title');
const toasts = () => useSnackbarStore.getState().items.map((i) => i.message);

async function loaded() {
  await screen.findByRole('heading', { level: 1, name: 'Sicherungen' });
  await waitFor(() => expect(useBackupsStore.getState().status).toBe('idle'));
}

describe('backup sizes', () => {
  const de = createFormatters('de', 'AT');
  const en = createFormatters('en', 'AT');
  it.each([
    [0, '—', '—'],
    [1, '1 B', '1 B'],
    [1023, '1.023 B', '1,023 B'],
    [1024, '1,0 KB', '1.0 KB'],
    [1536, '1,5 KB', '1.5 KB'],
    [3 * 1024 * 1024 + 300 * 1024, '3,3 MB', '3.3 MB'],
    [5 * 1024 * 1024 * 1024, '5.120,0 MB', '5,120.0 MB'],
  ])('%i bytes: %s / %s', (bytes, german, english) => {
    expect(formatBackupSize(bytes, de)).toBe(german);
    expect(formatBackupSize(bytes, en)).toBe(english);
  });
});

describe('the backup lists', () => {
  it('show each row’s type and size, the lock of a protected one, and highlight a missing file', async () => {
    openPage();
    await loaded();
    expect(autoRows().map((r) => within(r).getByText(/^Automatisch/).textContent)).toEqual(['Automatisch · 1,5 KB', 'Automatisch · —']);
    const [protectedRow, missingRow] = fullRows();
    expect(within(protectedRow!).getByText('Passwortgeschützt')).toBeTruthy();
    expect(protectedRow!.textContent).toContain('Vollständig · 3,3 MB');
    expect(protectedRow!.className).not.toContain('bk-row-missing');

    expect(missingRow!.className).toContain('bk-row-missing');
    expect(within(missingRow!).getByText('Datei fehlt')).toBeTruthy();
    expect(within(missingRow!).queryByText('Passwortgeschützt')).toBeNull();
    const restore = within(missingRow!).getByRole('button', { name: 'Wiederherstellen' }) as HTMLButtonElement;
    expect(restore.disabled).toBe(true);
    expect(restore.title).toContain('Die Datei dieser Sicherung fehlt');
    // The browser cannot show a file in a file manager: only the desktop app offers it.
    expect(within(protectedRow!).queryByRole('button', { name: 'Im Dateimanager zeigen' })).toBeNull();
    // A missing file can still be removed from the list.
    expect((within(missingRow!).getByRole('button', { name: 'Löschen' }) as HTMLButtonElement).disabled).toBe(false);
  });

  it('say when there are none yet', async () => {
    openPage([]);
    await loaded();
    expect(screen.getByText('Noch keine automatischen Sicherungen. Sie entstehen von selbst vor der Abmeldung.')).toBeTruthy();
    expect(screen.getByText('Noch keine vollständigen Sicherungen.')).toBeTruthy();
  });

  it('are emptied when the user’s data goes away, and read again when the page opens', async () => {
    const { fake } = openPage();
    await loaded();
    act(() => appEvents.emit('data-reset'));
    expect(useBackupsStore.getState().backups).toEqual([]);
    fake.state.rows = [AUTO];
    await act(() => useBackupsStore.getState().loadBackups());
    expect(autoRows()).toHaveLength(1);
  });
});

describe('the error banner', () => {
  const texts: [string, string][] = [
    ['BACKUP_PASSWORD_REQUIRED', 'Diese Sicherung ist mit einem Passwort geschützt.'],
    ['BACKUP_WRONG_PASSWORD', 'Das Passwort ist nicht richtig. Bitte versuchen Sie es erneut.'],
    ['BACKUP_INTEGRITY_ERROR', 'Die Prüfung der Sicherung ist fehlgeschlagen. Die Datei wurde verändert oder ist beschädigt.'],
    ['BACKUP_FILE_NOT_FOUND', 'Die Datei dieser Sicherung fehlt.'],
    ['BACKUP_NOT_DECRYPTABLE', 'Diese Sicherung lässt sich mit Ihrem Konto nicht öffnen.'],
    ['BACKUP_PLAIN_ZIP', 'Diese Datei ist ein gewöhnliches ZIP-Archiv, keine Caravell-Sicherung.'],
    ['BACKUP_PLAIN_DATABASE', 'Diese Datei ist eine Datenbankdatei, keine Caravell-Sicherung.'],
    ['BACKUP_NEWER_SCHEMA', 'Diese Sicherung stammt aus einer neueren Caravell-Version.'],
    ['BACKUP_DISK_FULL', 'Auf dem Datenträger ist nicht genug Platz'],
    ['BACKUP_DAMAGED', 'Die Daten in dieser Sicherung sind beschädigt'],
    ['BACKUP_UNSUPPORTED_FILE', 'Diese Datei ist keine Caravell-Sicherung.'],
    ['BACKUP_PICK_ONE', 'Bitte wählen Sie genau eine Sicherungsdatei aus.'],
    ['BACKUP_PICK_EXPIRED', 'Die gewählte Datei ist nicht mehr freigegeben.'],
    ['MAINTENANCE', 'Gerade wird eine Sicherung wiederhergestellt.'],
    ['MAINTENANCE_BUSY', 'Die Wiederherstellung konnte nicht beginnen'],
    ['NO_DESKTOP', 'Das geht nur in der Caravell-Desktop-App.'],
    ['BACKUP_ERROR', 'Die Sicherung ist fehlgeschlagen: VACUUM INTO failed'],
    ['SOMETHING_NEW', 'Die Sicherung ist fehlgeschlagen: VACUUM INTO failed'],
  ];

  it('knows every code the page maps', () => {
    const tested = new Set(texts.map(([code]) => code));
    expect(Object.keys(BACKUP_ERROR_KEYS).filter((code) => !tested.has(code))).toEqual([]);
  });

  it.each(texts)('%s reads “%s”, and Schließen takes it away', async (code, text) => {
    vi.spyOn(console, 'info').mockImplementation(() => {});
    vi.spyOn(console, 'error').mockImplementation(() => {});
    openPage(undefined, (fake) => fake.state.failNext.set('backups.list', backupFailure(code, 'VACUUM INTO failed')));
    await screen.findByRole('heading', { level: 1, name: 'Sicherungen' });
    const banner = await screen.findByRole('alert');
    expect(banner.textContent).toContain(text);
    await userEvent.click(within(banner).getByRole('button', { name: 'Schließen' }));
    expect(screen.queryByRole('alert')).toBeNull();
    expect(useBackupsStore.getState().status).toBe('idle');
  });
});

describe('creating a full backup', () => {
  it.each([
    ['with a password, sent trimmed', '  Mond 7 ', { password: 'Mond 7' }, true],
    ['without one', '   ', {}, false],
  ])('%s', async (_, typed, args, locked) => {
    const { core } = openPage([]);
    await loaded();
    await userEvent.click(screen.getByRole('button', { name: 'Vollständige Sicherung erstellen' }));
    const dialog = screen.getByRole('dialog', { name: 'Vollständige Sicherung erstellen' });
    const field = within(dialog).getByLabelText('Passwort (optional)');
    expect(document.activeElement).toBe(field);
    await userEvent.type(field, `${typed}{Enter}`);
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(core.calls.find((c) => c.command === 'backups.createFull')?.args).toEqual(args);
    expect(toasts()).toContain('Vollständige Sicherung gespeichert.');
    await waitFor(() => expect(fullRows()).toHaveLength(1));
    expect(within(fullRows()[0]!).queryByText('Passwortgeschützt') !== null).toBe(locked);
  });

  it('cancelling the save dialog creates nothing and keeps the dialog open', async () => {
    const { fake, core } = openPage([]);
    fake.state.saveAnswer = null;
    await loaded();
    await userEvent.click(screen.getByRole('button', { name: 'Vollständige Sicherung erstellen' }));
    const dialog = screen.getByRole('dialog', { name: 'Vollständige Sicherung erstellen' });
    await userEvent.click(within(dialog).getByRole('button', { name: 'Vollständige Sicherung erstellen' }));
    await waitFor(() => expect(core.count('backups.createFull')).toBe(1));
    await waitFor(() => expect(useBackupsStore.getState().status).toBe('idle'));
    expect(screen.getByRole('dialog', { name: 'Vollständige Sicherung erstellen' })).toBeTruthy();
    expect(fake.state.rows).toEqual([]);
    expect(toasts()).toEqual([]);
  });

  it('shows each step while it runs and a failure inside the dialog, which stays open', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const { fake, core } = openPage([]);
    await loaded();
    const release = fake.holdNext('backups.createFull');
    await userEvent.click(screen.getByRole('button', { name: 'Vollständige Sicherung erstellen' }));
    const dialog = screen.getByRole('dialog', { name: 'Vollständige Sicherung erstellen' });
    await userEvent.click(within(dialog).getByRole('button', { name: 'Vollständige Sicherung erstellen' }));
    await waitFor(() => expect(useBackupsStore.getState().status).toBe('exporting'));
    act(() => core.emit({ type: 'backup.progress', payload: { step: 3, total: 10, label: 'backups.progress.copying_user_data' } }));
    const bar = screen.getByRole('progressbar', { name: 'Fortschritt der Sicherung' });
    expect(bar.getAttribute('aria-valuenow')).toBe('30');
    expect(screen.getByText('Schritt 3 von 10: Ihre Dateien werden kopiert …')).toBeTruthy();
    // Nothing else can start meanwhile; it is still the same dialog, only not dismissable.
    expect(within(dialog).getAllByRole('button').every((b) => (b as HTMLButtonElement).disabled)).toBe(true);
    expect(screen.getByRole('dialog', { name: 'Vollständige Sicherung erstellen' })).toBe(dialog);

    fake.state.failNext.set('backups.createFull', backupFailure('BACKUP_ERROR', 'No space left on device', false));
    await act(async () => release());
    // The held call went through; the next one fails.
    await waitFor(() => expect(useBackupsStore.getState().status).toBe('idle'));
    await userEvent.click(screen.getByRole('button', { name: 'Vollständige Sicherung erstellen' }));
    await userEvent.click(within(screen.getByRole('dialog')).getByRole('button', { name: 'Vollständige Sicherung erstellen' }));
    const alert = await within(screen.getByRole('dialog')).findByRole('alert');
    expect(alert.textContent).toBe('Die Sicherung ist fehlgeschlagen: No space left on device');
    expect(screen.queryByRole('progressbar')).toBeNull();
  });
});

describe('restoring a listed backup', () => {
  async function openProtected(user: ReturnType<typeof userEvent.setup>) {
    await user.click(within(fullRows()[0]!).getByRole('button', { name: 'Wiederherstellen' }));
    const ask = await screen.findByRole('dialog', { name: 'Diese Sicherung ist mit einem Passwort geschützt.' });
    return { ask, field: within(ask).getByLabelText('Passwort der Sicherung') };
  }

  it('asks for a protected one’s password, refuses a wrong one at the field, then shows the counts', async () => {
    const { core } = openPage();
    await loaded();
    const user = userEvent.setup();
    const { ask, field } = await openProtected(user);
    await user.type(field, 'Mond{Enter}');
    expect((await within(ask).findByRole('alert')).textContent).toBe('Das Passwort ist nicht richtig. Bitte versuchen Sie es erneut.');
    expect(field.getAttribute('aria-invalid')).toBe('true');
    expect(document.querySelector('.bk-banner')).toBeNull();

    await user.clear(field);
    await user.paste('Sonne 2026');
    await user.keyboard('{Enter}');
    const confirm = await screen.findByRole('dialog', { name: 'Inhalt der Sicherung' });
    const facts = Object.fromEntries([...confirm.querySelectorAll('dt')].map((dt) => [dt.textContent, dt.nextElementSibling?.textContent]));
    expect(facts).toMatchObject({ 'Klient:innen': '12', Sitzungen: '345', Buchungen: '67', Dateien: '8', Art: 'Vollständig', Größe: '3,3 MB' });
    // The manifest's instants, in the practice's zone.
    expect(facts).toMatchObject({ Erstellt: '07.06.2026, 12:20', 'Letzte Änderung': '06.06.2026, 18:05' });
    expect(core.count('backups.restore')).toBe(0);
  });

  it('writes pending saves first, restores behind the blocking overlay, then opens the dashboard still logged in', async () => {
    const order: string[] = [];
    const { followBackupProgress } = await import('../../shell/backupProgress');
    cleanups.push(
      followBackupProgress(),
      registerPendingSave(async () => {
        order.push('flush');
      }),
    );
    const { fake, core, path } = openPage();
    await loaded();
    const user = userEvent.setup();
    const { field } = await openProtected(user);
    await user.click(field);
    await user.paste('Sonne 2026');
    await user.keyboard('{Enter}');
    const confirm = await screen.findByRole('dialog', { name: 'Inhalt der Sicherung' });

    const release = fake.holdNext('backups.restore');
    core.calls.length = 0;
    await user.click(within(confirm).getByRole('button', { name: 'Wiederherstellen' }));
    const overlay = await screen.findByRole('alertdialog', { name: 'Sicherung wird wiederhergestellt' });
    expect(order).toEqual(['flush']);
    expect(core.calls.map((c) => [c.command, c.args])).toEqual([['backups.restore', { id: 3, password: 'Sonne 2026' }]]);

    act(() => core.emit({ type: 'backup.progress', payload: { step: 8, total: 12, label: 'backups.progress.restoring_db' } }));
    expect(within(overlay).getByText('Schritt 8 von 12: Datenbank wird wiederhergestellt …')).toBeTruthy();
    // The overlay holds the focus: Tab goes nowhere, Escape does not close it.
    expect(document.activeElement).toBe(overlay);
    await user.tab();
    expect(document.activeElement).toBe(overlay);
    await user.keyboard('{Escape}');
    expect(screen.getByTestId('maintenance-overlay')).toBeTruthy();

    await act(async () => release());
    await waitFor(() => expect(path()).toBe('/dashboard'));
    expect(screen.queryByTestId('maintenance-overlay')).toBeNull();
    expect(toasts()).toContain('Sicherung wiederhergestellt.');
    expect(useAuthStore.getState().status).toBe('authenticated');
  });

  it('opens an auto backup’s confirmation at once, with the row’s facts and no counts', async () => {
    const { core } = openPage();
    await loaded();
    await userEvent.click(within(autoRows()[0]!).getByRole('button', { name: 'Wiederherstellen' }));
    const confirm = await screen.findByRole('dialog', { name: 'Inhalt der Sicherung' });
    const terms = within(confirm)
      .getAllByRole('term')
      .map((dt) => dt.textContent);
    expect(terms).toEqual(['Erstellt', 'Art', 'Größe']);
    expect(core.count('backups.preview')).toBe(0);
    await userEvent.click(within(confirm).getByRole('button', { name: 'Abbrechen' }));
    expect(core.count('backups.restore')).toBe(0);
  });

  it('a file that went missing since the list was read is named, and the row marked', async () => {
    const { fake, core } = openPage();
    await loaded();
    fake.state.rows = fake.state.rows.map((b) => (b.id === AUTO.id ? { ...b, fileMissing: true } : b));
    await userEvent.click(within(autoRows()[0]!).getByRole('button', { name: 'Wiederherstellen' }));
    await waitFor(() => expect(toasts()[0]).toContain('Die Datei dieser Sicherung fehlt.'));
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(autoRows()[0]!.className).toContain('bk-row-missing');
    expect(core.count('backups.restore')).toBe(0);
  });

  it('a restore the core refuses keeps the user here, with the reason in the banner', async () => {
    vi.spyOn(console, 'info').mockImplementation(() => {});
    const { fake, path } = openPage();
    await loaded();
    fake.state.failNext.set('backups.restore', backupFailure('BACKUP_INTEGRITY_ERROR'));
    await userEvent.click(within(autoRows()[0]!).getByRole('button', { name: 'Wiederherstellen' }));
    await userEvent.click(within(await screen.findByRole('dialog')).getByRole('button', { name: 'Wiederherstellen' }));
    expect((await screen.findByRole('alert')).textContent).toContain('Die Prüfung der Sicherung ist fehlgeschlagen.');
    expect(screen.queryByTestId('maintenance-overlay')).toBeNull();
    expect(path()).toBe('/settings/backups');
  });
});

describe('importing a backup file', () => {
  const importButton = () => screen.getByRole('button', { name: 'Aus Datei einspielen' });

  it('a protected full backup asks for its password before it shows what it holds', async () => {
    const { core, path } = openPage([], (fake) => (fake.state.pickAnswer = { ...FULL_PROTECTED, fileName: 'praxis.cvbackup' }));
    await loaded();
    const user = userEvent.setup();
    await user.click(importButton());
    const ask = await screen.findByRole('dialog', { name: 'Diese Sicherung ist mit einem Passwort geschützt.' });
    const field = within(ask).getByLabelText('Passwort der Sicherung');
    await user.click(field);
    await user.paste('falsch');
    await user.click(within(ask).getByRole('button', { name: 'Bestätigen' }));
    expect((await within(ask).findByRole('alert')).textContent).toBe('Das Passwort ist nicht richtig. Bitte versuchen Sie es erneut.');

    await user.clear(field);
    await user.paste('Sonne 2026');
    await user.keyboard('{Enter}');
    const confirm = await screen.findByRole('dialog', { name: 'Inhalt der Sicherung' });
    const facts = Object.fromEntries([...confirm.querySelectorAll('dt')].map((dt) => [dt.textContent, dt.nextElementSibling?.textContent]));
    expect(facts).toMatchObject({ Datei: 'praxis.cvbackup', 'Klient:innen': '12', Sitzungen: '345' });
    await user.click(within(confirm).getByRole('button', { name: 'Wiederherstellen' }));
    await waitFor(() => expect(path()).toBe('/dashboard'));
    expect(core.calls.find((c) => c.command === 'backups.restoreFile')?.args).toEqual({ token: 't1', password: 'Sonne 2026' });
  });

  it('an auto backup file is confirmed by its name, type and size', async () => {
    const { core } = openPage([], (fake) => (fake.state.pickAnswer = { ...AUTO, fileName: 'auto_20261201.enc' }));
    await loaded();
    await userEvent.click(importButton());
    const confirm = await screen.findByRole('dialog', { name: 'Inhalt der Sicherung' });
    expect([...confirm.querySelectorAll('dt')].map((dt) => dt.textContent)).toEqual(['Datei', 'Art', 'Größe']);
    expect(core.calls.find((c) => c.command === 'backups.previewFile')?.args).toEqual({ token: 't1' });
  });

  it.each([
    ['a cancelled picker', null, null],
    ['a plain ZIP archive', backupFailure('BACKUP_PLAIN_ZIP'), 'Diese Datei ist ein gewöhnliches ZIP-Archiv, keine Caravell-Sicherung.'],
  ])('%s ends the flow before anything is read', async (_, failure, banner) => {
    vi.spyOn(console, 'info').mockImplementation(() => {});
    const { core } = openPage([], (fake) => {
      if (failure) fake.state.failNext.set('backups.pickFile', failure);
    });
    await loaded();
    await userEvent.click(importButton());
    await waitFor(() => expect(core.count('backups.pickFile')).toBe(1));
    await waitFor(() => expect(useBackupsStore.getState().status).not.toBe('loading'));
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(document.querySelector('.bk-banner')?.textContent ?? null).toBe(banner && `${banner}Schließen`);
    expect(core.count('backups.previewFile')).toBe(0);
  });
});

describe('deleting a backup', () => {
  it('asks first; then the row is gone and the focus is on its list', async () => {
    const { core, fake } = openPage();
    await loaded();
    await userEvent.click(within(fullRows()[1]!).getByRole('button', { name: 'Löschen' }));
    const dialog = screen.getByRole('dialog', { name: 'Sicherung löschen' });
    expect(dialog.textContent).toContain('Möchten Sie diese Sicherung wirklich löschen?');
    await userEvent.click(within(dialog).getByRole('button', { name: 'Löschen' }));
    await waitFor(() => expect(fullRows()).toHaveLength(1));
    expect(core.calls.find((c) => c.command === 'backups.delete')?.args).toEqual({ id: 4 });
    expect(fake.state.rows.map((b) => b.id)).toEqual([1, 2, 3]);
    expect(toasts()).toContain('Sicherung gelöscht.');
    expect(document.activeElement).toBe(screen.getByRole('heading', { name: 'Vollständige Sicherungen' }));
  });
});

describe('the maintenance overlay', () => {
  it('follows the core’s announcements on every screen', async () => {
    const { followMaintenanceEvents } = await import('../../core/app/maintenance');
    cleanups.push(followMaintenanceEvents());
    applyAuth(signedIn());
    const { core } = renderRoutes('/dashboard');
    await screen.findByRole('heading', { name: 'Übersicht' });
    act(() => core.emit({ type: 'maintenance.changed', payload: { active: true } }));
    expect(screen.getByRole('alertdialog', { name: 'Sicherung wird wiederhergestellt' })).toBeTruthy();
    expect(screen.getByText('Wird vorbereitet …')).toBeTruthy();
    act(() => core.emit({ type: 'maintenance.changed', payload: { active: false } }));
    expect(screen.queryByTestId('maintenance-overlay')).toBeNull();
  });
});

describe('the sample-data card', () => {
  it('stays hidden while nothing can remove sample data', async () => {
    openPage();
    await loaded();
    expect(screen.queryByRole('heading', { name: 'Beispieldaten' })).toBeNull();
  });

  it.each([
    ['removed: the card goes and the dashboard opens', true, 'Beispieldaten entfernt.', '/dashboard'],
    ['a failure is said and nothing moves', false, 'Die Beispieldaten konnten nicht entfernt werden. Bitte versuchen Sie es erneut.', '/settings/backups'],
  ])('%s', async (_, works, message, after) => {
    if (!works) vi.spyOn(console, 'error').mockImplementation(() => {});
    const removeSampleData = vi.fn(() => (works ? Promise.resolve() : Promise.reject(new Error('locked'))));
    cleanups.push(registerSampleDataRemoval({ hasSampleData: () => Promise.resolve(true), removeSampleData }));
    const { path } = openPage();
    await screen.findByRole('heading', { name: 'Beispieldaten' });
    await userEvent.click(screen.getByRole('button', { name: 'Beispieldaten entfernen' }));
    const dialog = screen.getByRole('dialog', { name: 'Beispieldaten entfernen' });
    await userEvent.click(within(dialog).getByRole('button', { name: 'Beispieldaten entfernen' }));
    await waitFor(() => expect(toasts()).toContain(message));
    expect(removeSampleData).toHaveBeenCalledTimes(1);
    expect(path()).toBe(after);
  });
});
