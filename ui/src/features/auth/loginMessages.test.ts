import { describe, expect, it } from 'vitest';
import i18n from 'i18next';
import type { AuthFailureInfo } from '../../core/session/authCommands';
import { loginFailureText } from './loginMessages';

const failure = (kind: string, message = '', code = ''): AuthFailureInfo => ({ kind, code, message, expected: true });
const text = (f: AuthFailureInfo | null, lng: 'de' | 'en' = 'en') =>
  loginFailureText(f, (key, values) => i18n.getFixedT(lng)(key as 'auth.unexpected_error', values as { error: string }));

describe('login page messages', () => {
  it.each([
    [failure('DatabaseKeyMismatchFailure', 'The existing database is encrypted with a different key.'), 'The local database is encrypted with a different key. Please contact support or delete the database file.'],
    [failure('DatabaseFailure', 'The database file is damaged and cannot be opened with the right key.', 'DATABASE_DAMAGED'), 'The local database is damaged and cannot be opened. Please restore it from a backup.'],
    [failure('AuthInvalidCredentialsFailure', 'wrong', '401'), 'Invalid username or password.'],
    [failure('VaultCheckFailure', 'Invalid credentials'), 'Invalid username or password.'],
    [failure('NoOfflineCredentialsFailure', 'No offline credentials found'), 'No offline credentials were found. Please sign in with an internet connection.'],
    [failure('AuthEmailNotConfirmedFailure', 'Email not confirmed', '401'), 'Your e-mail address is not confirmed yet.'],
    [failure('AuthMissingValuesFailure', 'x', '400'), 'Please fill in all required fields.'],
    [failure('RateLimitFailure', 'slow down', '429'), 'Too many requests. Please try again later.'],
    [failure('ServerFailure', 'Server error', '503'), 'The server reported an error (503). Please try again later.'],
    [failure('ServerFailure', 'Server did not return encryption params. Ensure client_type is set.'), 'Server did not return encryption params. Ensure client_type is set.'],
    [failure('NetworkFailure', 'Connection timeout after 8000 ms'), 'The connection timed out. Please try again.'],
    [failure('NetworkFailure', 'No internet connection.'), 'There is no internet connection.'],
    [failure('NetworkFailure', 'Request was cancelled.'), 'The request was cancelled.'],
    [failure('NetworkFailure', 'bad credentials from proxy'), 'The server did not accept the credentials.'],
    [failure('NetworkFailure', 'TLS handshake failed'), 'TLS handshake failed'],
    [failure('AuthFailure', 'Account locked'), 'Account locked'],
    [failure('OfflineLoginExpiredFailure', 'Offline login has expired. Please login online to refresh.'), 'Unexpected error: Offline login has expired. Please login online to refresh.'],
    [failure('UnexpectedFailure', 'disk full'), 'Unexpected error: disk full'],
    [null, 'Sign-in failed. Please try again.'],
    [failure('AuthFailure', ''), 'Sign-in failed. Please try again.'],
  ])('%j → %s', (f, expected) => {
    expect(text(f)).toBe(expected);
  });

  it('speaks German by default', () => {
    expect(text(failure('AuthInvalidCredentialsFailure'), 'de')).toBe('Benutzername oder Passwort ist ungültig.');
    expect(text(failure('ServerFailure', '', '500'), 'de')).toBe('Der Server meldet einen Fehler (500). Bitte versuchen Sie es später erneut.');
  });
});
