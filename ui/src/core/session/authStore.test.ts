import { describe, expect, it, vi } from 'vitest';
import { CommandError } from '../invoke';
import { authState, signedIn } from '../../test/app';
import { fakeCore } from '../../test/fakeCore';
import { useAuthStore } from './authStore';

const status = () => useAuthStore.getState().status;

describe('auth store', () => {
  it('runs the automatic login once, however often asked', async () => {
    const core = fakeCore({ 'auth.checkAutoLogin': () => signedIn({ loginMode: 'rememberMe' }) });
    await Promise.all([useAuthStore.getState().checkAutoLogin(), useAuthStore.getState().checkAutoLogin()]);
    await useAuthStore.getState().checkAutoLogin();
    expect(core.count('auth.checkAutoLogin')).toBe(1);
    expect(status()).toBe('authenticated');
  });

  it('logs a login failure only when it is not an expected one', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    let refusal = new CommandError({ kind: 'VaultCheckFailure', code: '', message: 'Invalid credentials', expected: true });
    fakeCore({
      'auth.login': () => {
        throw refusal;
      },
    });
    const args = { loginIdentifier: 'anna', password: 'x', rememberMe: false };
    expect(await useAuthStore.getState().login(args)).toBe(false);
    expect(useAuthStore.getState().failure).toMatchObject({ kind: 'VaultCheckFailure' });
    expect(error).not.toHaveBeenCalled();
    refusal = new CommandError({ kind: 'DatabaseKeyMismatchFailure', code: 'DATABASE_KEY_MISMATCH', message: 'other key', expected: false });
    await useAuthStore.getState().login(args);
    expect(status()).toBe('error');
    expect(String(error.mock.calls[0]![0])).toContain('[auth-store]');
  });

  it('a broken logout call asks the core for the truth, and without an answer keeps the session', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    let stateAnswers = true;
    fakeCore({
      'auth.logout': () => {
        throw new Error('bridge closed');
      },
      'auth.state': () => {
        if (!stateAnswers) throw new Error('still closed');
        return authState({ storedLoginIdentifier: 'anna' });
      },
    });
    useAuthStore.getState().apply(signedIn({ status: 'authenticated-offline', loginMode: 'offline' }));
    await useAuthStore.getState().logout();
    expect(status()).toBe('none');

    useAuthStore.getState().apply(signedIn({ status: 'authenticated-offline', loginMode: 'offline' }));
    stateAnswers = false;
    await useAuthStore.getState().logout();
    expect(status()).toBe('authenticated-offline');
  });
});
