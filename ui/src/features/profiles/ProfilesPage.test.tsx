import { act, fireEvent, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { applyAuth, renderRoutes, signedIn } from '../../test/app';
import { useFeatureTogglesStore } from '../../core/settings/featureToggles';
import { useSnackbarStore } from '../../shared/toasts/snackbar';
import type { Profile, ProfileFilter } from './profileCommands';
import { DEFAULT_PROFILE_FILTER, useProfileListStore } from './profileListStore';
import { useProfileDetailStore } from './profileDetailStore';
import { listItemOf, testProfile } from './profileTestData';

// Whole screens in a DOM without layout are slow on a busy machine; nothing here is timed.
vi.setConfig({ testTimeout: 20_000 });

const anna = testProfile();
const otto = testProfile({ id: 'p-otto', firstName: 'Otto', lastName: 'Zeller', codeName: 'OtZe', isActive: false });
const sam = testProfile({ id: 'p-sam', firstName: 'Sam', lastName: 'Beispiel', codeName: 'SaBe', isExample: true });

/** Answers like the core for the screens: the list in the given order, searched by name. */
function profileHandlers(start: Profile[] = [anna, otto, sam], flags = { sortIsDefault: true, showIsDefault: true }) {
  let profiles = [...start];
  return {
    'profiles.getAllProfiles': (args: Record<string, unknown>) => {
      const filter = { ...DEFAULT_PROFILE_FILTER, ...(args.filter as Partial<ProfileFilter>) };
      const term = filter.searchTerm?.toLowerCase() ?? '';
      return {
        items: profiles.filter((p) => p.fullName.toLowerCase().includes(term)).map(listItemOf),
        filter,
        ...flags,
      };
    },
    'profiles.getProfileByUuid': (args: Record<string, unknown>) => profiles.find((p) => p.id === args.id) ?? null,
    'profiles.updateProfile': (args: Record<string, unknown>) => {
      const { id, ...change } = args;
      profiles = profiles.map((p) => (p.id === id ? ({ ...p, ...change } as Profile) : p));
      return profiles.find((p) => p.id === id);
    },
    'profiles.deleteProfile': (args: Record<string, unknown>) => {
      profiles = profiles.filter((p) => p.id !== args.id);
      return { deleted: true };
    },
    'profiles.generateCodeName': (args: Record<string, unknown>) =>
      `${String(args.firstName).trim().slice(0, 2)}${String(args.lastName).trim().slice(0, 2)}`,
    'profiles.hasProfileWithName': (args: Record<string, unknown>) =>
      profiles.some((p) => p.firstName.toLowerCase() === String(args.firstName).trim().toLowerCase() && p.lastName.toLowerCase() === String(args.lastName).trim().toLowerCase()),
    'profiles.createProfile': (args: Record<string, unknown>) => {
      const created = testProfile({
        id: 'p-new',
        firstName: String(args.firstName),
        lastName: String(args.lastName),
        codeName: String(args.codeName),
        isActive: Boolean(args.isActive),
      });
      profiles = [...profiles, created];
      return created;
    },
  };
}

const list = () => screen.getByRole('listbox', { name: 'Klient:innen' });
const rowNames = () => within(list()).getAllByRole('option').map((o) => o.textContent);
const listCalls = (core: { calls: { command: string; args: Record<string, unknown> }[] }) =>
  core.calls.filter((c) => c.command === 'profiles.getAllProfiles').map((c) => c.args.filter as ProfileFilter);

afterEach(() => {
  useProfileListStore.setState({ profiles: [], selectedProfileId: null, filter: { ...DEFAULT_PROFILE_FILTER }, loaded: false, status: 'idle', error: null });
  useProfileDetailStore.setState({ profileId: null, profile: null, status: 'idle' });
});

describe('profiles index', () => {
  it.each([
    { what: 'without any client', start: [] as Profile[], text: 'Noch keine Klient:innen angelegt.' },
    { what: 'with clients', start: [anna], text: 'Wählen Sie eine Klient:in aus.' },
  ])('$what says "$text"', async ({ start, text }) => {
    applyAuth(signedIn());
    renderRoutes('/profiles', profileHandlers(start));
    expect(await screen.findByText(text, { selector: '.profile-detail-message' })).toBeTruthy();
  });
});

describe('profile list', () => {
  it('shows names with code names, markers for inactive and sample clients; privacy mode shows code names only', async () => {
    applyAuth(signedIn());
    renderRoutes('/profiles', profileHandlers());
    await waitFor(() => expect(rowNames()).toHaveLength(3));
    expect(rowNames()).toEqual(['Anna BergerAnBe', 'Otto ZellerOtZeInaktiv', 'Sam BeispielSaBeBeispiel']);
    act(() => useFeatureTogglesStore.setState({ showCodenameOnly: true }));
    expect(rowNames()).toEqual(['AnBe', 'OtZeInaktiv', 'SaBeBeispiel']);
    expect(screen.queryByText('Anna Berger')).toBeNull();
  });

  it('searches 300 ms after the last keystroke; an emptied field searches for nothing', async () => {
    applyAuth(signedIn());
    const { core } = renderRoutes('/profiles', profileHandlers());
    await waitFor(() => expect(rowNames()).toHaveLength(3));
    vi.useFakeTimers();
    try {
      const search = screen.getByRole('searchbox', { name: 'Klient:innen durchsuchen …' });
      const before = listCalls(core).length;
      fireEvent.change(search, { target: { value: 'ot' } });
      await act(() => vi.advanceTimersByTimeAsync(200));
      fireEvent.change(search, { target: { value: 'otto' } });
      await act(() => vi.advanceTimersByTimeAsync(299));
      expect(listCalls(core)).toHaveLength(before);
      await act(() => vi.advanceTimersByTimeAsync(1));
      expect(listCalls(core).slice(before).map((f) => f.searchTerm)).toEqual(['otto']);
      expect(rowNames()).toEqual(['Otto ZellerOtZeInaktiv']);
      fireEvent.change(search, { target: { value: '' } });
      await act(() => vi.advanceTimersByTimeAsync(300));
      expect(listCalls(core).at(-1)!.searchTerm).toBeNull();
    } finally {
      vi.useRealTimers();
    }
  });

  it('is a keyboard list: Down and End select at once, Right goes to the tabs, Left to the navigation', async () => {
    applyAuth(signedIn());
    const { path } = renderRoutes('/profiles/p-anna?tab=general', profileHandlers());
    await screen.findByRole('heading', { name: 'Anna Berger' });
    const user = userEvent.setup();
    within(list()).getAllByRole('option')[0]!.focus();
    await user.keyboard('{ArrowDown}');
    await waitFor(() => expect(path()).toBe('/profiles/p-otto?tab=general'));
    await user.keyboard('{End}');
    await waitFor(() => expect(path()).toBe('/profiles/p-sam?tab=general'));
    await screen.findByRole('heading', { name: 'Sam Beispiel' });
    await user.keyboard('{ArrowRight}');
    expect(document.activeElement?.getAttribute('role')).toBe('tab');
    within(list()).getAllByRole('option')[2]!.focus();
    await user.keyboard('{ArrowLeft}');
    expect(document.activeElement?.closest('nav')).not.toBeNull();
  });

  it('highlights a sort that is not the default and resets it', async () => {
    applyAuth(signedIn());
    const { core } = renderRoutes('/profiles', profileHandlers(undefined, { sortIsDefault: false, showIsDefault: true }));
    await waitFor(() => expect(rowNames()).toHaveLength(3));
    const panelButton = screen.getByRole('button', { name: 'Sortieren und filtern' });
    expect(panelButton.className).toContain('highlighted');
    fireEvent.click(panelButton);
    expect(screen.queryByRole('button', { name: 'Statusfilter zurücksetzen' })).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Sortierung zurücksetzen' }));
    await waitFor(() => expect(listCalls(core).at(-1)).toMatchObject({ sortBy: 'last_name', sortDirection: 'asc' }));
  });

  it('opens the remembered client when the index is shown again', async () => {
    applyAuth(signedIn());
    useProfileListStore.setState({ selectedProfileId: 'p-otto' });
    const { path } = renderRoutes('/profiles', profileHandlers());
    await waitFor(() => expect(path()).toBe('/profiles/p-otto'));
  });
});

describe('create dialog', () => {
  it('suggests the code name until it is typed into, warns about a duplicate name and opens the new client', async () => {
    applyAuth(signedIn());
    const { core, path } = renderRoutes('/profiles', profileHandlers());
    await waitFor(() => expect(rowNames()).toHaveLength(3));
    const user = userEvent.setup();
    await user.click(screen.getByRole('button', { name: '+ Klient:in anlegen' }));
    const dialog = await screen.findByRole('dialog', { name: 'Klient:in anlegen' });
    await waitFor(() => expect(document.activeElement).toBe(within(dialog).getByLabelText('Vorname')));
    const submit = within(dialog).getByRole('button', { name: 'Klient:in anlegen' }) as HTMLButtonElement;
    expect(submit.disabled).toBe(true);

    await user.type(within(dialog).getByLabelText('Vorname'), ' Anna ');
    await user.type(within(dialog).getByLabelText('Nachname'), 'Berger');
    await waitFor(() => expect((within(dialog).getByLabelText('Kürzel') as HTMLInputElement).value).toBe('AnBe'));
    await within(dialog).findByText(/Dieser Name ist bereits bei einem anderen Profil eingetragen/);
    expect(within(dialog).getByRole('button', { name: 'Trotzdem anlegen' })).toBeTruthy();

    const codeName = within(dialog).getByLabelText('Kürzel');
    await user.clear(codeName);
    await user.tab();
    expect(within(dialog).getByText('Dieses Feld ist erforderlich.')).toBeTruthy();
    await user.type(codeName, 'AB');
    await user.type(within(dialog).getByLabelText('Nachname'), 'x');
    // Typed into: the code name no longer follows the names.
    expect((codeName as HTMLInputElement).value).toBe('AB');
    await user.click(within(dialog).getByRole('checkbox'));
    // No client has the new name: the warning goes once the core has answered.
    await user.click(await within(dialog).findByRole('button', { name: 'Klient:in anlegen' }));

    await waitFor(() => expect(path()).toBe('/profiles/p-new?tab=general'));
    expect(core.calls.find((c) => c.command === 'profiles.createProfile')!.args).toEqual({
      firstName: 'Anna',
      lastName: 'Bergerx',
      codeName: 'AB',
      avatarPath: null,
      isActive: false,
    });
    expect(screen.queryByRole('dialog')).toBeNull();
  });
});

describe('create dialog with a birth date', () => {
  it.each([
    // [does the core take the birth date, the notices afterwards]
    [true, []],
    [false, ['Das Profil wurde angelegt, das Geburtsdatum aber nicht gespeichert. Bitte tragen Sie es unter „Allgemein“ nach.']],
  ])('sets it right after create in the same step (saved: %s) and opens the new client', async (accepted, notices) => {
    applyAuth(signedIn());
    const handlers = profileHandlers();
    const { core, path } = renderRoutes('/profiles', {
      ...handlers,
      'profiles.updateProfile': (args: Record<string, unknown>) => {
        if (!accepted) throw new Error('disk full');
        return handlers['profiles.updateProfile'](args);
      },
    });
    await waitFor(() => expect(rowNames()).toHaveLength(3));
    const user = userEvent.setup();
    await user.click(screen.getByRole('button', { name: '+ Klient:in anlegen' }));
    const dialog = await screen.findByRole('dialog', { name: 'Klient:in anlegen' });
    fireEvent.change(within(dialog).getByLabelText('Vorname'), { target: { value: 'Jürgen' } });
    fireEvent.change(within(dialog).getByLabelText('Nachname'), { target: { value: 'Mürz' } });
    fireEvent.change(within(dialog).getByLabelText('Geburtsdatum (optional)'), { target: { value: '1975-03-14' } });
    await user.click(within(dialog).getByRole('button', { name: 'Klient:in anlegen' }));

    await waitFor(() => expect(path()).toBe('/profiles/p-new?tab=general'));
    const writes = core.calls.filter((c) => c.command === 'profiles.createProfile' || c.command === 'profiles.updateProfile');
    expect(writes.map((c) => c.command)).toEqual(['profiles.createProfile', 'profiles.updateProfile']);
    expect(writes[1]!.args).toEqual({ id: 'p-new', birthDate: '1975-03-14' });
    expect(useSnackbarStore.getState().items.map((i) => i.message)).toEqual(notices);
  });

  it('says so when the code name asked for was taken and the core added a number', async () => {
    applyAuth(signedIn());
    const handlers = profileHandlers();
    const { path } = renderRoutes('/profiles', {
      ...handlers,
      'profiles.createProfile': (args: Record<string, unknown>) => handlers['profiles.createProfile']({ ...args, codeName: `${String(args.codeName)}2` }),
    });
    await waitFor(() => expect(rowNames()).toHaveLength(3));
    const user = userEvent.setup();
    await user.click(screen.getByRole('button', { name: '+ Klient:in anlegen' }));
    const dialog = await screen.findByRole('dialog', { name: 'Klient:in anlegen' });
    fireEvent.change(within(dialog).getByLabelText('Vorname'), { target: { value: 'Jürgen' } });
    fireEvent.change(within(dialog).getByLabelText('Nachname'), { target: { value: 'Mürz' } });
    await waitFor(() => expect((within(dialog).getByLabelText('Kürzel') as HTMLInputElement).value).toBe('JüMü'));
    await user.click(within(dialog).getByRole('button', { name: 'Klient:in anlegen' }));
    await waitFor(() => expect(path()).toBe('/profiles/p-new?tab=general'));
    expect(useSnackbarStore.getState().items.map((i) => i.message)).toEqual(['Das Kürzel „JüMü“ ist bereits vergeben; gespeichert wurde „JüMü2“.']);
  });

  it('asks for nothing more without a birth date', async () => {
    applyAuth(signedIn());
    const { core, path } = renderRoutes('/profiles', profileHandlers());
    await waitFor(() => expect(rowNames()).toHaveLength(3));
    const user = userEvent.setup();
    await user.click(screen.getByRole('button', { name: '+ Klient:in anlegen' }));
    const dialog = await screen.findByRole('dialog', { name: 'Klient:in anlegen' });
    fireEvent.change(within(dialog).getByLabelText('Vorname'), { target: { value: 'Jürgen' } });
    fireEvent.change(within(dialog).getByLabelText('Nachname'), { target: { value: 'Mürz' } });
    await user.click(within(dialog).getByRole('button', { name: 'Klient:in anlegen' }));
    await waitFor(() => expect(path()).toBe('/profiles/p-new?tab=general'));
    expect(core.count('profiles.updateProfile')).toBe(0);
  });
});

describe('opening a client', () => {
  it('opens on the personal data when the address names no tab', async () => {
    applyAuth(signedIn());
    renderRoutes('/profiles/p-anna', profileHandlers());
    await screen.findByRole('heading', { name: 'Anna Berger' });
    expect(screen.getByRole('tab', { name: 'Allgemein' }).getAttribute('aria-selected')).toBe('true');
    expect(screen.getByRole('heading', { name: 'Persönliche Daten' })).toBeTruthy();
  });
});

describe('profile detail', () => {
  it('shows the header chips above the tab the address names', async () => {
    applyAuth(signedIn());
    const profile = testProfile({ age: 39, gender: 'female', numberOfSessions: 1 });
    renderRoutes('/profiles/p-anna?tab=documents', { ...profileHandlers([profile]), 'documents.getByEntity': () => [] });
    await screen.findByRole('heading', { name: 'Anna Berger' });
    expect(screen.getByText('39 Jahre')).toBeTruthy();
    expect(screen.getByText('1 Sitzung')).toBeTruthy();
    expect(screen.getByRole('tab', { name: 'Dokumente' }).getAttribute('aria-selected')).toBe('true');
  });

  it('shows the client\'s files on the documents tab', async () => {
    applyAuth(signedIn());
    const { core } = renderRoutes('/profiles/p-anna?tab=documents', {
      ...profileHandlers(),
      'documents.getByEntity': () => [],
    });
    await screen.findByRole('heading', { name: 'Anna Berger' });
    expect(screen.getByRole('tab', { name: 'Dokumente' }).getAttribute('aria-selected')).toBe('true');
    await screen.findByText('Noch keine Dateien hochgeladen.');
    expect(core.calls.find((c) => c.command === 'documents.getByEntity')?.args).toEqual({ entityType: 'profile', entityId: 'p-anna' });
  });

  it('deactivates at once and deletes after confirmation', async () => {
    applyAuth(signedIn());
    const { core, path } = renderRoutes('/profiles/p-anna', profileHandlers());
    await screen.findByRole('heading', { name: 'Anna Berger' });
    const user = userEvent.setup();
    await user.click(screen.getByRole('button', { name: 'Aktionen' }));
    await user.click(screen.getByRole('menuitem', { name: 'Profil deaktivieren' }));
    await waitFor(() => expect(screen.getAllByText('Inaktiv').length).toBeGreaterThan(1));
    expect(core.calls.find((c) => c.command === 'profiles.updateProfile')!.args).toEqual({ id: 'p-anna', isActive: false });

    await user.click(screen.getByRole('button', { name: 'Aktionen' }));
    await user.click(screen.getByRole('menuitem', { name: 'Profil löschen' }));
    const confirm = await screen.findByRole('alertdialog', { name: '„Anna Berger“ löschen?' });
    await user.click(within(confirm).getByRole('button', { name: 'Löschen' }));
    await waitFor(() => expect(path()).toBe('/profiles'));
    expect(core.count('profiles.deleteProfile')).toBe(1);
    await waitFor(() => expect(document.activeElement).toBe(screen.getByRole('searchbox', { name: 'Klient:innen durchsuchen …' })));
    expect(useSnackbarStore.getState().items.map((i) => i.message)).toContain('Das Profil wurde gelöscht.');
    await waitFor(() => expect(rowNames()).toEqual(['Otto ZellerOtZeInaktiv', 'Sam BeispielSaBeBeispiel']));
  });

  it('the actions menu moves with the arrow keys; Escape and a cancelled delete bring the focus back to "Aktionen"', async () => {
    applyAuth(signedIn());
    renderRoutes('/profiles/p-anna', profileHandlers());
    await screen.findByRole('heading', { name: 'Anna Berger' });
    const user = userEvent.setup();
    const actions = screen.getByRole('button', { name: 'Aktionen' });
    await user.click(actions);
    expect(document.activeElement).toBe(screen.getByRole('menuitem', { name: 'Profil deaktivieren' }));
    await user.keyboard('{ArrowDown}');
    expect(document.activeElement).toBe(screen.getByRole('menuitem', { name: 'Profil löschen' }));
    await user.keyboard('{ArrowDown}');
    expect(document.activeElement).toBe(screen.getByRole('menuitem', { name: 'Profil deaktivieren' }));
    await user.keyboard('{End}{Escape}');
    expect(screen.queryByRole('menu')).toBeNull();
    expect(document.activeElement).toBe(actions);

    await user.click(actions);
    await user.keyboard('{End}{Enter}');
    const confirm = await screen.findByRole('alertdialog', { name: '„Anna Berger“ löschen?' });
    await user.click(within(confirm).getByRole('button', { name: 'Abbrechen' }));
    expect(document.activeElement).toBe(actions);
  });
});
