import { act, fireEvent, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { appEvents } from '../../core/events/appEvents';
import { useSnackbarStore } from '../../shared/toasts/snackbar';
import { applyAuth, renderRoutes, signedIn } from '../../test/app';
import { DEFAULT_PROFILE_FILTER, useProfileListStore } from '../profiles/profileListStore';
import { listItemOf, testProfile } from '../profiles/profileTestData';
import type { Session, SessionFilter } from './sessionCommands';
import { monthRangeInZone, userTimeZone } from './sessionFilter';
import { useSessionListStore } from './sessionListStore';
import { detailOf, testSession } from './sessionTestData';

vi.setConfig({ testTimeout: 20_000 });

afterEach(() => appEvents.emit('data-reset'));

const anna = testProfile({ numberOfSessions: 3 });

function handlers(sessions: Session[]) {
  const filters: SessionFilter[] = [];
  return {
    filters,
    handlers: {
      'profiles.getAllProfiles': () => ({ items: [listItemOf(anna)], filter: DEFAULT_PROFILE_FILTER, sortIsDefault: true, showIsDefault: true }),
      'sessions.getAll': (args: Record<string, unknown>) => {
        filters.push(args.filter as SessionFilter);
        return { items: sessions, filter: args.filter };
      },
      'sessions.getDetail': (args: Record<string, unknown>) => detailOf(sessions.find((s) => s.id === args.id)!),
      'clinical.getGoals': () => [],
      'clinical.getEvents': () => [],
      'clinical.getProfileMetrics': () => [],
    },
  };
}

const list = () => screen.getByRole('listbox', { name: 'Sitzungen' });

describe('sessions screen', () => {
  it('groups the rows by month and moves through them with the keyboard, opening each', async () => {
    const sessions = [
      testSession({ id: 's1', day: '2020-01-10', sessionName: 'AnBe_1_10.01.20' }),
      testSession({ id: 's2', day: '2020-01-20', sessionName: 'AnBe_2_20.01.20', amount: '108.00' }),
      testSession({ id: 's3', day: '2020-02-03', sessionName: 'AnBe_3_03.02.20', billedAt: 1, isBilled: true, isBilledOrInvoiced: true }),
    ];
    applyAuth(signedIn());
    useProfileListStore.setState({ selectedProfileId: anna.id });
    const { path } = renderRoutes('/sessions', handlers(sessions).handlers);

    // An Austrian practice reads its months the Austrian way. All sessions lie in the past: the latest is opened.
    await waitFor(() => expect(path()).toBe('/sessions/s3'));
    const groups = within(list()).getAllByRole('group');
    expect(groups.map((g) => g.getAttribute('aria-label'))).toEqual(['Jänner 2020', 'Februar 2020']);
    expect(within(groups[0]!).getAllByRole('option')).toHaveLength(2);
    expect(within(list()).getByRole('option', { name: /AnBe_2_20\.01\.20/ }).textContent).toContain('108,00 €');
    expect(within(list()).getByRole('option', { name: /AnBe_3/ }).textContent).toContain('Abgerechnet');

    const options = within(list()).getAllByRole('option');
    act(() => options[2]!.focus());
    // Down wraps around to the first and opens it at once.
    fireEvent.keyDown(options[2]!, { key: 'ArrowDown' });
    await waitFor(() => expect(path()).toBe('/sessions/s1'));
    expect(document.activeElement).toBe(options[0]);
    fireEvent.keyDown(options[0]!, { key: 'ArrowUp' });
    await waitFor(() => expect(path()).toBe('/sessions/s3'));
    fireEvent.keyDown(options[2]!, { key: 'Home' });
    await waitFor(() => expect(path()).toBe('/sessions/s1'));
    fireEvent.keyDown(options[0]!, { key: 'End' });
    await waitFor(() => expect(path()).toBe('/sessions/s3'));
    // Right hands the focus to the session's tabs.
    fireEvent.keyDown(options[2]!, { key: 'ArrowRight' });
    await screen.findByRole('heading', { level: 1, name: 'AnBe_3_03.02.20' });
    fireEvent.keyDown(options[2]!, { key: 'ArrowRight' });
    expect(document.activeElement).toBe(screen.getByRole('tab', { name: 'Allgemein' }));
  });

  it('locks a billed session: the menu says why and refuses every action, the schedule cannot be edited', async () => {
    const billed = testSession({ id: 'b1', day: '2020-03-04', billedAt: 1_600_000_000, isBilled: true, isBilledOrInvoiced: true });
    const open = testSession({ id: 'o1', day: '2020-03-05', sessionName: 'AnBe_2_05.03.20' });
    applyAuth(signedIn());
    useProfileListStore.setState({ selectedProfileId: anna.id });
    renderRoutes('/sessions/b1', handlers([billed, open]).handlers);

    await screen.findByRole('heading', { level: 1, name: billed.displayName });
    expect(screen.getByRole('img', { name: 'Abgerechnete Sitzungen können nicht geändert werden' })).toBeTruthy();
    await userEvent.click(screen.getByRole('button', { name: 'Aktionen' }));
    const menu = screen.getByRole('menu', { name: 'Aktionen' });
    expect(within(menu).getByText(/Abgerechnete Sitzungen können nicht geändert werden/)).toBeTruthy();
    const items = within(menu).getAllByRole('menuitem') as HTMLButtonElement[];
    expect(items.map((i) => [i.textContent, i.disabled])).toEqual([
      ['Sitzung übertragen', true],
      ['Von den Finanzen ausnehmen', true],
      ['Sitzung löschen', true],
    ]);
    expect((screen.getByRole('textbox', { name: /^Sitzungsnummer/ }) as HTMLInputElement).disabled).toBe(true);
    expect((screen.getByRole('textbox', { name: /^Datum/ }) as HTMLInputElement).disabled).toBe(true);

    // An open session offers the same actions.
    await userEvent.click(screen.getByRole('button', { name: 'Aktionen' }));
    await userEvent.click(within(list()).getByRole('option', { name: /AnBe_2_05\.03\.20/ }));
    await screen.findByRole('heading', { level: 1, name: 'AnBe_2_05.03.20' });
    await userEvent.click(screen.getByRole('button', { name: 'Aktionen' }));
    const enabled = within(screen.getByRole('menu', { name: 'Aktionen' })).getAllByRole('menuitem') as HTMLButtonElement[];
    expect(enabled.every((i) => !i.disabled)).toBe(true);
  });

  it('"This month" asks the core for the first to the last day of the month in the user zone; the search is not remembered', async () => {
    applyAuth(signedIn());
    useProfileListStore.setState({ selectedProfileId: anna.id });
    const core = handlers([]);
    renderRoutes('/sessions', core.handlers);
    await screen.findByText('Noch keine Sitzungen', { selector: '.session-list-empty' });
    await userEvent.click(screen.getByRole('button', { name: 'Zeitraum' }));
    await userEvent.click(screen.getByRole('button', { name: 'Dieser Monat' }));
    const expected = monthRangeInZone(new Date(), userTimeZone());
    await waitFor(() => expect(core.filters.at(-1)).toMatchObject(expected));
    await userEvent.type(screen.getByRole('searchbox', { name: 'Sitzungen durchsuchen …' }), 'jo');
    await waitFor(() => expect(core.filters.at(-1)?.searchTerm).toBe('jo'));
    const stored = JSON.parse(window.localStorage.getItem('session-list-storage') ?? '{}') as { state: { filter: object } };
    expect(stored.state.filter).toEqual({ sortBy: 'date_asc', billedFilter: 'all', ...expected });
    expect(useSessionListStore.getState().filter.searchTerm).toBe('jo');
  });

  it('transfers a session to another client and offers to follow it; delete asks first, in danger style, naming the session', async () => {
    const otto = testProfile({ id: 'p-otto', firstName: 'Otto', lastName: 'Zeller', codeName: 'OtZe' });
    let sessions = [
      testSession({ id: 's1', day: '2020-03-04', sessionName: 'AnBe_1_04.03.20' }),
      testSession({ id: 's2', day: '2020-03-05', sessionName: 'AnBe_2_05.03.20' }),
    ];
    const base = handlers([]).handlers;
    applyAuth(signedIn());
    useProfileListStore.setState({ selectedProfileId: anna.id });
    const { core, path } = renderRoutes('/sessions/s1', {
      ...base,
      'profiles.getAllProfiles': () => ({ items: [listItemOf(anna), listItemOf(otto)], filter: DEFAULT_PROFILE_FILTER, sortIsDefault: true, showIsDefault: true }),
      'sessions.getAll': (args: Record<string, unknown>) => ({ items: sessions.filter((s) => s.profileId === args.profileId), filter: args.filter }),
      'sessions.getDetail': (args: Record<string, unknown>) => detailOf(sessions.find((s) => s.id === args.id)!),
      'sessions.transfer': (args: Record<string, unknown>) => {
        sessions = sessions.map((s) => (s.id === args.id ? { ...s, profileId: String(args.profileId), sessionName: 'OtZe_1_04.03.20', displayName: 'OtZe_1_04.03.20' } : s));
        return sessions.find((s) => s.id === args.id);
      },
      'sessions.delete': (args: Record<string, unknown>) => {
        sessions = sessions.filter((s) => s.id !== args.id);
        return { deleted: true };
      },
    });
    await screen.findByRole('heading', { level: 1, name: 'AnBe_1_04.03.20' });
    await userEvent.click(screen.getByRole('button', { name: 'Aktionen' }));
    await userEvent.click(screen.getByRole('menuitem', { name: 'Sitzung übertragen' }));
    const dialog = screen.getByRole('dialog', { name: 'Sitzung übertragen' });
    const transfer = within(dialog).getByRole('button', { name: 'Übertragen' }) as HTMLButtonElement;
    expect(transfer.disabled).toBe(true);
    await userEvent.click(await within(dialog).findByRole('button', { name: /Ziel-Klient:in/ }));
    // Only the other client is offered, after the empty choice.
    expect(within(dialog).getAllByRole('option').map((o) => o.textContent)).toEqual(['—', 'Otto Zeller (OtZe)']);
    await userEvent.click(within(dialog).getByRole('option', { name: 'Otto Zeller (OtZe)' }));
    await userEvent.click(transfer);
    expect(core.calls.find((c) => c.command === 'sessions.transfer')?.args).toEqual({ id: 's1', profileId: 'p-otto' });
    const notice = useSnackbarStore.getState().items.find((i) => i.message === 'Sitzung übertragen');
    expect(notice?.action?.label).toBe('Zur Sitzung');
    await waitFor(() => expect(path()).toBe('/sessions/s2'));
    expect(within(list()).getAllByRole('option')).toHaveLength(1);
    act(() => notice!.action!.onClick());
    await screen.findByRole('heading', { level: 1, name: 'OtZe_1_04.03.20' });
    expect(useProfileListStore.getState().selectedProfileId).toBe('p-otto');

    await userEvent.click(screen.getByRole('button', { name: 'Aktionen' }));
    await userEvent.click(screen.getByRole('menuitem', { name: 'Sitzung löschen' }));
    const confirm = screen.getByRole('alertdialog', { name: 'Sitzung „OtZe_1_04.03.20“ löschen?' });
    const remove = within(confirm).getByRole('button', { name: 'Löschen' });
    expect(remove.className).toContain('button-danger');
    expect(document.activeElement).toBe(within(confirm).getByRole('button', { name: 'Abbrechen' }));
    await userEvent.click(remove);
    await waitFor(() => expect(path()).toBe('/sessions'));
    expect(useSnackbarStore.getState().items.map((i) => i.message)).toContain('Die Sitzung wurde gelöscht.');
    expect(document.activeElement).toBe(screen.getByRole('searchbox', { name: 'Sitzungen durchsuchen …' }));
  });
});
