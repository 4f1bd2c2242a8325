import { act, renderHook, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { appEvents, forwardCoreDataReset } from '../core/events/appEvents';
import { invoke } from '../core/invoke';
import { applyAuth, authState, renderRoutes, signedIn, testUser } from '../test/app';
import { followAuthEvents } from '../core/session/authStore';
import { currentFormatters, useFormatters } from '../core/session/formatting';
import { registerOnboardingWizard, setOnboardingDue, useOnboardingTakeoverStore } from './onboardingTakeover';
import { registerSignedInWork, resetSignedInWork, startSignedInWork } from '../core/session/signedInWork';
import { setLanguage } from '../i18n';

const cleanups: (() => void)[] = [];
afterEach(() => {
  cleanups.splice(0).forEach((off) => off());
  resetSignedInWork();
  useOnboardingTakeoverStore.setState({ due: false, Wizard: null });
});

function work(reloadOnDataReset: boolean) {
  const run = vi.fn((_userId: string) => Promise.resolve());
  cleanups.push(registerSignedInWork({ run, failureMessage: 'failed', reloadOnDataReset }));
  return run;
}

describe('work for the logged-in user', () => {
  it.each([
    ['a restore while the user stays logged in', signedIn(), 1],
    ['offline login, sample data cleared', signedIn({ status: 'authenticated-offline', loginMode: 'offline' }), 1],
    ['logging out: the database is already closed', signedIn({ status: 'logging-out' }), 0],
    ['logged out', authState({ storedLoginIdentifier: 'anna' }), 0],
    ['a login replacing the session is under way', signedIn({ status: 'logging-in' }), 0],
    ['another user is logged in by now', signedIn({ user: { ...testUser, id: 'u2' } }), 0],
  ])('data-reset, %s', (_, stateAtReset, reloads) => {
    const settings = work(true);
    const cleanup = work(false);
    applyAuth(signedIn());
    cleanups.push(startSignedInWork(testUser.id));
    expect([settings.mock.calls, cleanup.mock.calls]).toEqual([[['u1']], [['u1']]]);

    applyAuth(stateAtReset);
    appEvents.emit('data-reset');
    expect(settings).toHaveBeenCalledTimes(1 + reloads);
    expect(cleanup).toHaveBeenCalledTimes(1);
  });

  it('a failing piece of work is logged and keeps neither the others nor the layout from running', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    cleanups.push(registerSignedInWork({ run: () => Promise.reject(new Error('offline')), failureMessage: 'Failed to load settings' }));
    cleanups.push(
      registerSignedInWork({
        run: () => {
          throw new Error('gone');
        },
        failureMessage: 'Failed to clean up backup scratch folders',
        warnOnly: true,
      }),
    );
    const later = work(false);
    applyAuth(signedIn());
    renderRoutes('/dashboard');
    expect(await screen.findByRole('heading', { name: 'Übersicht' })).toBeTruthy();
    expect(later).toHaveBeenCalledWith('u1');
    await vi.waitFor(() => expect(error.mock.calls.flat().join(' ')).toContain('Failed to load settings'));
    expect(warn.mock.calls.flat().join(' ')).toContain('Failed to clean up backup scratch folders');
  });

  it('logging out through the sidebar never reloads settings from the closed database', async () => {
    let databaseOpen = true;
    let finishLogout: (state: unknown) => void = () => {};
    cleanups.push(
      registerSignedInWork({
        run: () => invoke('settings.load'),
        failureMessage: 'Failed to load settings',
        reloadOnDataReset: true,
      }),
    );
    applyAuth(signedIn());
    const { core, path } = renderRoutes('/calendar', {
      'settings.load': () => {
        if (!databaseOpen) throw new Error('database closed');
        return null;
      },
      'auth.logout': () => new Promise((resolve) => (finishLogout = resolve)),
    });
    cleanups.push(followAuthEvents(), forwardCoreDataReset());
    await screen.findByRole('heading', { name: 'Kalender' });
    expect(core.count('settings.load')).toBe(1);

    // A restore while logged in brings the settings back.
    act(() => core.emit({ type: 'data-reset', payload: null }));
    expect(core.count('settings.load')).toBe(2);

    await userEvent.click(screen.getByRole('button', { name: 'Abmelden' }));
    // The core closes the database, tells the new state, then the reset; the answer comes last.
    databaseOpen = false;
    act(() => core.emit({ type: 'data-reset', payload: null })); // even one arriving early
    act(() => core.emit({ type: 'auth.changed', payload: authState({ storedLoginIdentifier: 'anna' }) }));
    act(() => core.emit({ type: 'data-reset', payload: null }));
    await act(async () => finishLogout(authState({ storedLoginIdentifier: 'anna' })));
    await vi.waitFor(() => expect(path()).toBe('/login'));
    expect(core.count('settings.load')).toBe(2);
  });
});

describe('onboarding takeover', () => {
  function Wizard() {
    return <h1>Willkommen-Assistent</h1>;
  }

  it('replaces the whole layout while due, and a data-reset ends it', async () => {
    registerOnboardingWizard(Wizard);
    applyAuth(signedIn());
    renderRoutes('/dashboard');
    await screen.findByRole('heading', { name: 'Übersicht' });

    act(() => setOnboardingDue(true));
    expect(screen.getByRole('heading', { name: 'Willkommen-Assistent' })).toBeTruthy();
    expect(screen.queryByRole('navigation', { name: 'Hauptnavigation' })).toBeNull();
    expect(screen.queryByTestId('titlebar')).toBeNull();

    act(() => appEvents.emit('data-reset'));
    expect(screen.getByRole('navigation', { name: 'Hauptnavigation' })).toBeTruthy();
    expect(screen.getByRole('heading', { name: 'Übersicht' })).toBeTruthy();
  });

  it('without a wizard to show, due changes nothing', async () => {
    applyAuth(signedIn());
    renderRoutes('/dashboard');
    await screen.findByRole('heading', { name: 'Übersicht' });
    act(() => setOnboardingDue(true));
    expect(screen.getByRole('navigation', { name: 'Hauptnavigation' })).toBeTruthy();
  });
});

describe('formatters of the logged-in user', () => {
  it('follow the interface language and the user’s country', () => {
    applyAuth(signedIn());
    const jan = new Date(2026, 0, 5);
    const { result } = renderHook(() => useFormatters());
    expect([result.current.formatMonthYear(jan), result.current.formatCurrency(1234.5)]).toEqual(['Jänner 2026', '1.234,50 €']);

    act(() => applyAuth(signedIn({ user: { ...testUser, country: 'DE' } })));
    expect(result.current.formatMonthYear(jan)).toBe('Januar 2026');
    act(() => setLanguage('en'));
    expect([result.current.formatMonthYear(jan), result.current.formatCurrency(1234.5)]).toEqual(['January 2026', '1,234.50 €']);
    expect(currentFormatters().formatDate(jan)).toBe('05/01/2026');
  });
});
