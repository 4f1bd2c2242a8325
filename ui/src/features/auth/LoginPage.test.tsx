import { act, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import { CommandError } from '../../core/invoke';
import { applyAuth, authState, renderRoutes, signedIn } from '../../test/app';
import { useSnackbarStore } from '../../shared/toasts/snackbar';

const links = { forgotPassword: 'https://konto.example.org/reset', register: 'https://konto.example.org/new', help: 'https://hilfe.example.org' };
const field = (name: RegExp | string) => screen.getByLabelText(name, { selector: 'input' }) as HTMLInputElement;
const submit = () => screen.getByRole('button', { name: /Anmelden|Anmeldung läuft/ }) as HTMLButtonElement;

function openLogin(handlers: Parameters<typeof renderRoutes>[1] = {}, stored: string | null = null) {
  applyAuth(authState({ storedLoginIdentifier: stored }));
  return renderRoutes('/login', handlers);
}

describe('LoginPage', () => {
  it('pre-fills the last identifier, starts in the password field, remember-me off, and shows the version', async () => {
    openLogin({}, 'anna');
    expect(field('Benutzername oder E-Mail-Adresse').value).toBe('anna');
    expect(document.activeElement).toBe(field('Passwort'));
    expect((screen.getByRole('checkbox', { name: 'Angemeldet bleiben' }) as HTMLInputElement).checked).toBe(false);
    expect(await screen.findByText('Version 0.8.0')).toBeTruthy();
  });

  it('submits with Enter, reads "signing in" while running, then opens the dashboard', async () => {
    let answer: (value: unknown) => void = () => {};
    const { core, path } = openLogin({ 'auth.login': () => new Promise((resolve) => (answer = resolve)) });
    const user = userEvent.setup();
    expect(submit().disabled).toBe(true);
    await user.type(field('Benutzername oder E-Mail-Adresse'), '  anna@example.org ');
    expect(submit().disabled).toBe(true);
    await user.type(field('Passwort'), 'geheim{Enter}');

    expect(submit().textContent).toBe('Anmeldung läuft …');
    expect(submit().disabled).toBe(true);
    await user.keyboard('{Enter}');
    expect(core.count('auth.login')).toBe(1);
    expect(core.calls.find((c) => c.command === 'auth.login')!.args).toEqual({
      loginIdentifier: 'anna@example.org',
      password: 'geheim',
      rememberMe: false,
    });

    await act(async () => answer(signedIn()));
    await vi.waitFor(() => expect(path()).toBe('/dashboard'));
    expect(screen.getByRole('heading', { name: 'Übersicht' })).toBeTruthy();
  });

  it('sends remember-me when ticked and toggles the password’s visibility', async () => {
    const { core } = openLogin({ 'auth.login': () => signedIn() }, 'anna');
    const user = userEvent.setup();
    await user.type(field('Passwort'), 'geheim');
    await user.click(screen.getByRole('button', { name: 'Passwort anzeigen' }));
    expect(field('Passwort').type).toBe('text');
    await user.click(screen.getByRole('button', { name: 'Passwort verbergen' }));
    expect(field('Passwort').type).toBe('password');
    await user.click(screen.getByRole('checkbox', { name: 'Angemeldet bleiben' }));
    await user.click(submit());
    expect(core.calls.find((c) => c.command === 'auth.login')!.args).toMatchObject({ rememberMe: true });
  });

  it('shows the failure’s message and clears it once the user edits the form', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    let refusal: unknown = new CommandError({ kind: 'AuthInvalidCredentialsFailure', code: '401', message: 'Invalid', expected: true });
    const { core } = openLogin(
      {
        'auth.login': () => {
          throw refusal;
        },
        'auth.clearError': () => authState({ storedLoginIdentifier: 'anna' }),
      },
      'anna',
    );
    const user = userEvent.setup();
    await user.type(field('Passwort'), 'falsch{Enter}');
    expect((await screen.findByRole('alert')).textContent).toBe('Benutzername oder Passwort ist ungültig.');
    expect(submit().disabled).toBe(false);

    await user.type(field('Passwort'), 'x');
    await vi.waitFor(() => expect(screen.queryByRole('alert')).toBeNull());
    expect(core.count('auth.clearError')).toBe(1);

    // A call that broke without a failure from the core.
    refusal = new TypeError('socket closed');
    await user.keyboard('{Enter}');
    expect((await screen.findByRole('alert')).textContent).toBe('Die Anmeldung ist fehlgeschlagen. Bitte versuchen Sie es erneut.');
  });

  it('opens the forgotten-password and registration pages in the system browser', async () => {
    const { core } = openLogin({ 'app.links': () => links, 'app.openUrl': () => null });
    const user = userEvent.setup();
    await user.click(screen.getByRole('button', { name: 'Passwort vergessen?' }));
    await user.click(screen.getByRole('button', { name: 'Registrieren' }));
    await vi.waitFor(() => expect(core.count('app.openUrl')).toBe(2));
    expect(core.calls.filter((c) => c.command === 'app.openUrl').map((c) => c.args.url)).toEqual([links.forgotPassword, links.register]);
    expect(core.count('app.links')).toBe(1);
  });

  it('says so when a page cannot be opened', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    openLogin({ 'app.links': () => ({ ...links, register: '' }), 'app.openUrl': () => null });
    await userEvent.click(screen.getByRole('button', { name: 'Registrieren' }));
    await vi.waitFor(() => expect(useSnackbarStore.getState().items.map((i) => i.message)).toEqual(['Die Seite konnte nicht geöffnet werden.']));
  });

  it('a tab without serve’s token says so instead of showing a version', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    openLogin({
      'app.info': () => {
        throw new CommandError({ kind: 'AuthFailure', code: 'UNAUTHORIZED', message: 'no', expected: true });
      },
    });
    expect((await screen.findByRole('alert')).textContent).toContain('keinen gültigen Zugang');
    expect(screen.queryByText(/^Version /)).toBeNull();
  });
});
