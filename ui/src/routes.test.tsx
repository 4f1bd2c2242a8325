import { act, fireEvent, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { StrictMode } from 'react';
import { createMemoryRouter } from 'react-router';
import { describe, expect, it, vi } from 'vitest';
import { App } from './App';
import { CommandError } from './core/invoke';
import { isActivePath } from './shell/areas';
import { LEGACY_ACK_PREFIX } from './core/session/legacyWarning';
import { useFeatureTogglesStore } from './core/settings/featureToggles';
import { useSnackbarStore } from './shared/toasts/snackbar';
import { baseHandlers, applyAuth, authState, renderRoutes, signedIn, testUser } from './test/app';
import { fakeCore } from './test/fakeCore';
import { routes } from './routes';

const navNames = () => within(screen.getByRole('navigation', { name: 'Hauptnavigation' })).getAllByRole('link').map((l) => l.textContent);
const toasts = () => useSnackbarStore.getState().items.map((i) => i.message);

describe('routes and guard', () => {
  it.each([
    ['/', false, '/login'],
    ['/', true, '/dashboard'],
    ['/dashboard', false, '/login'],
    ['/finance?tab=income', false, '/login'],
    ['/login', true, '/dashboard'],
    ['/settings', true, '/settings/personal'],
    ['/settings/', true, '/settings/personal'],
    ['/settings/unknown', true, '/settings/personal'],
    ['/nowhere', true, '/dashboard'],
    ['/profiles/42?tab=documents', true, '/profiles/42?tab=documents'],
    ['/sessions/7', true, '/sessions/7'],
    ['/transactions', true, '/transactions'],
  ])('%s (logged in: %s) ends on %s', async (start, loggedIn, end) => {
    applyAuth(loggedIn ? signedIn() : authState());
    const { path } = renderRoutes(start);
    await vi.waitFor(() => expect(path()).toBe(end));
  });

  it('opening /settings leaves no history entry for it', async () => {
    applyAuth(signedIn());
    const { router, path } = renderRoutes('/calendar');
    await act(() => router.navigate('/settings'));
    expect(path()).toBe('/settings/personal');
    await act(() => router.navigate(-1));
    expect(path()).toBe('/calendar');
  });

  it('every area that is not built yet says so honestly, in both languages', async () => {
    applyAuth(signedIn());
    const { router } = renderRoutes('/supervisions');
    expect(await screen.findByRole('heading', { name: 'Supervisionen' })).toBeTruthy();
    expect(screen.getByText('Dieser Bereich ist noch nicht verfügbar.')).toBeTruthy();
    await act(() => router.navigate('/settings/misc'));
    expect(screen.getByRole('heading', { level: 1, name: 'Sonstiges' })).toBeTruthy();
    await userEvent.click(screen.getByRole('button', { name: 'English' }));
    expect(screen.getByText('This area is not available yet.')).toBeTruthy();
    expect(screen.getByRole('heading', { level: 1, name: 'Other' })).toBeTruthy();
  });

  it('losing the login while the app is shown goes to the login page', async () => {
    applyAuth(signedIn());
    const { core, path } = renderRoutes('/calendar');
    await screen.findByRole('heading', { name: 'Kalender' });
    // The core tells about an ended session on its own.
    const { followAuthEvents } = await import('./core/session/authStore');
    const stop = followAuthEvents();
    act(() => core.emit({ type: 'auth.changed', payload: authState({ storedLoginIdentifier: 'anna' }) }));
    stop();
    await vi.waitFor(() => expect(path()).toBe('/login'));
    expect((screen.getByLabelText('Benutzername oder E-Mail-Adresse') as HTMLInputElement).value).toBe('anna');
  });
});

describe('start-up', () => {
  it('shows no route until the automatic login has answered, then the first screen and one app.ready', async () => {
    let answer: (state: unknown) => void = () => {};
    const core = fakeCore({ ...baseHandlers, 'auth.checkAutoLogin': () => new Promise((resolve) => (answer = resolve)) });
    const router = createMemoryRouter(routes, { initialEntries: ['/dashboard'] });
    render(
      <StrictMode>
        <App router={router} />
      </StrictMode>,
    );
    expect(screen.getByRole('status', { name: 'Caravell wird gestartet …' })).toBeTruthy();
    expect(router.state.location.pathname).toBe('/dashboard'); // not sent to /login meanwhile
    expect(core.count('app.ready')).toBe(0);

    await act(async () => answer(signedIn({ loginMode: 'rememberMe' })));
    expect(await screen.findByRole('heading', { name: 'Übersicht' })).toBeTruthy();
    expect(router.state.location.pathname).toBe('/dashboard');
    await vi.waitFor(() => expect(core.count('app.ready')).toBe(1));
    expect(core.count('auth.checkAutoLogin')).toBe(1);
  });

  it('a failed automatic login leaves the user at the login page', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const core = fakeCore({
      ...baseHandlers,
      'auth.checkAutoLogin': () => {
        throw new CommandError({ kind: 'RememberMeLoginFailure', code: '', message: 'vault gone', expected: true });
      },
    });
    const router = createMemoryRouter(routes, { initialEntries: ['/'] });
    render(<App router={router} />);
    expect(await screen.findByRole('button', { name: 'Anmelden' })).toBeTruthy();
    expect(router.state.location.pathname).toBe('/login');
    await vi.waitFor(() => expect(core.count('app.ready')).toBe(1));
  });
});

describe('navigation sidebar', () => {
  it('lists the areas in order; supervisions only while switched on', async () => {
    applyAuth(signedIn());
    renderRoutes('/dashboard');
    await screen.findByRole('heading', { name: 'Übersicht' });
    expect(navNames()).toEqual(['Übersicht', 'Klient:innen', 'Sitzungen', 'Kalender', 'Abrechnung', 'Finanzen', 'Einstellungen']);
    act(() => useFeatureTogglesStore.setState({ supervisionsEnabled: true }));
    expect(navNames()).toEqual(['Übersicht', 'Klient:innen', 'Sitzungen', 'Supervisionen', 'Kalender', 'Abrechnung', 'Finanzen', 'Einstellungen']);
  });

  it.each([
    ['/profiles', '/profiles', true],
    ['/profiles/42', '/profiles', true],
    ['/profiles-archive', '/profiles', false],
    ['/settings/backups', '/settings', true],
    ['/', '/dashboard', false],
  ])('%s is in %s: %s', (pathname, target, active) => {
    expect(isActivePath(pathname, target)).toBe(active);
  });

  it('marks the area of a deep address as current', async () => {
    applyAuth(signedIn());
    renderRoutes('/profiles/42?tab=general');
    await screen.findByRole('heading', { name: 'Klient:innen' });
    expect(screen.getByRole('link', { name: 'Klient:innen' }).getAttribute('aria-current')).toBe('page');
    expect(screen.getByRole('link', { name: 'Übersicht' }).getAttribute('aria-current')).toBeNull();
  });

  it('is one keyboard list: arrows move focus only, Enter opens, Right goes to the content', async () => {
    applyAuth(signedIn());
    const { path } = renderRoutes('/dashboard');
    await screen.findByRole('heading', { name: 'Übersicht' });
    const user = userEvent.setup();
    await user.tab(); // into the sidebar: its one tab stop is the current area
    expect(document.activeElement?.textContent).toBe('Übersicht');
    await user.keyboard('{ArrowDown}{ArrowDown}');
    expect(document.activeElement?.textContent).toBe('Sitzungen');
    expect(path()).toBe('/dashboard');
    await user.keyboard('{ArrowUp}{ArrowUp}{ArrowUp}');
    expect(document.activeElement?.textContent).toBe('Abmelden');
    await user.keyboard('{ArrowUp}{Enter}');
    expect(path()).toBe('/settings/personal');
    within(screen.getByRole('navigation', { name: 'Hauptnavigation' })).getByRole('link', { name: 'Kalender' }).focus();
    await user.keyboard('{Enter}');
    expect(path()).toBe('/calendar');
    await user.keyboard('{ArrowRight}');
    expect(document.activeElement?.id).toBe('app-main-content');
  });

  it('logout shows the backup running, skips the disabled button, and lands on the login page', async () => {
    let finish: (state: unknown) => void = () => {};
    applyAuth(signedIn());
    const { core, path } = renderRoutes('/calendar', { 'auth.logout': () => new Promise((resolve) => (finish = resolve)) });
    const { followAuthEvents } = await import('./core/session/authStore');
    const stop = followAuthEvents();
    const user = userEvent.setup();
    await user.click(await screen.findByRole('button', { name: 'Abmelden' }));
    expect(core.calls.find((c) => c.command === 'auth.logout')!.args).toEqual({});

    act(() => core.emit({ type: 'auth.changed', payload: signedIn({ status: 'logging-out', preLogoutBackupInProgress: true }) }));
    const button = screen.getByRole('button', { name: 'Sicherung wird erstellt …' }) as HTMLButtonElement;
    expect(button.disabled).toBe(true);
    expect(toasts()).toEqual(['Die automatische Sicherung wird erstellt. Bitte warten Sie …']);
    expect(useSnackbarStore.getState().items[0]!.persistent).toBe(true);

    // The disabled logout entry is skipped by the arrows.
    screen.getByRole('link', { name: 'Einstellungen' }).focus();
    await user.keyboard('{ArrowDown}');
    expect(document.activeElement?.textContent).toBe('Übersicht');

    act(() => core.emit({ type: 'auth.changed', payload: signedIn({ status: 'logging-out' }) }));
    expect(toasts()).toEqual([]);
    await act(async () => finish(authState({ storedLoginIdentifier: 'anna' })));
    stop();
    await vi.waitFor(() => expect(path()).toBe('/login'));
    expect(core.count('auth.logout')).toBe(1);
  });

  it('the core’s data-reset returns feature switches to their defaults', async () => {
    applyAuth(signedIn());
    const { core } = renderRoutes('/dashboard');
    const { forwardCoreDataReset } = await import('./core/events/appEvents');
    const stop = forwardCoreDataReset();
    act(() => useFeatureTogglesStore.setState({ supervisionsEnabled: true }));
    expect(navNames()).toContain('Supervisionen');
    act(() => core.emit({ type: 'data-reset', payload: null }));
    stop();
    expect(navNames()).not.toContain('Supervisionen');
  });
});

describe('legacy-data notice', () => {
  const inTestPhase = { hasLegacyHistory: true, migratedAt: null, invitedAt: '2026-01-10T09:00:00Z' };

  it('blocks until acknowledged: Escape and clicks outside do nothing; the choice is kept per user', async () => {
    applyAuth(signedIn({ migrationStatus: inTestPhase }));
    renderRoutes('/dashboard');
    const dialog = await screen.findByRole('alertdialog', { name: 'Sie nutzen Caravell 2 im Testbetrieb' });
    const confirm = within(dialog).getByRole('button', { name: 'Verstanden – ich verwende nur Beispieldaten' });
    expect(document.activeElement).toBe(confirm);
    fireEvent.keyDown(dialog, { key: 'Escape' });
    fireEvent.mouseDown(screen.getByTestId('dialog-backdrop'));
    await userEvent.tab();
    expect(document.activeElement).toBe(confirm);
    expect(screen.getByRole('alertdialog')).toBeTruthy();
    expect(screen.getByText('TESTPHASE')).toBeTruthy();

    await userEvent.click(confirm);
    expect(screen.queryByRole('alertdialog')).toBeNull();
    expect(window.localStorage.getItem(`${LEGACY_ACK_PREFIX}${testUser.id}`)).toBe('1');
    // The badge stays until the data has moved.
    expect(screen.getByText('TESTPHASE')).toBeTruthy();

    act(() => applyAuth(signedIn({ migrationStatus: inTestPhase })));
    expect(screen.queryByRole('alertdialog')).toBeNull();
  });

  it.each([
    ['moved already', { ...inTestPhase, migratedAt: '2026-02-01T00:00:00Z' }],
    ['no legacy data', { hasLegacyHistory: false, migratedAt: null, invitedAt: null }],
    ['no status (offline login)', null],
  ])('%s: neither notice nor badge', async (_, migrationStatus) => {
    applyAuth(signedIn({ migrationStatus }));
    renderRoutes('/dashboard');
    await screen.findByRole('heading', { name: 'Übersicht' });
    expect(screen.queryByRole('alertdialog')).toBeNull();
    expect(screen.queryByText('TESTPHASE')).toBeNull();
  });

  it('another user on the same machine still sees it', async () => {
    window.localStorage.setItem(`${LEGACY_ACK_PREFIX}someone-else`, '1');
    applyAuth(signedIn({ migrationStatus: inTestPhase }));
    renderRoutes('/dashboard');
    expect(await screen.findByRole('alertdialog')).toBeTruthy();
  });
});
