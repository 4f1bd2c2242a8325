import type { AuthFailureInfo } from '../../core/session/authCommands';

export type LoginMessage = { key: LoginMessageKey; values?: Record<string, string> } | { text: string };

export type LoginMessageKey =
  | 'auth.database_key_mismatch'
  | 'auth.database_damaged'
  | 'auth.invalid_username_password'
  | 'auth.no_offline_credentials'
  | 'auth.email_not_confirmed'
  | 'auth.missing_values'
  | 'auth.rate_limit'
  | 'auth.server_error'
  | 'auth.connection_timeout'
  | 'auth.no_internet_connection'
  | 'auth.request_cancelled'
  | 'auth.invalid_credentials_server_error'
  | 'auth.unexpected_error'
  | 'auth.login_failed';

const BY_KIND: Record<string, LoginMessageKey> = {
  DatabaseKeyMismatchFailure: 'auth.database_key_mismatch',
  AuthInvalidCredentialsFailure: 'auth.invalid_username_password',
  VaultCheckFailure: 'auth.invalid_username_password',
  NoOfflineCredentialsFailure: 'auth.no_offline_credentials',
  AuthEmailNotConfirmedFailure: 'auth.email_not_confirmed',
  AuthMissingValuesFailure: 'auth.missing_values',
  RateLimitFailure: 'auth.rate_limit',
};

// A damaged file travels as a database failure; only its code tells it apart.
const BY_CODE: Record<string, LoginMessageKey> = {
  DATABASE_DAMAGED: 'auth.database_damaged',
};

// First match wins.
const NETWORK_HINTS: [string, LoginMessageKey][] = [
  ['timeout', 'auth.connection_timeout'],
  ['connection', 'auth.no_internet_connection'],
  ['cancelled', 'auth.request_cancelled'],
  ['credentials', 'auth.invalid_credentials_server_error'],
];

function ownText(message: string): LoginMessage {
  return message.trim() ? { text: message } : { key: 'auth.login_failed' };
}

/** What the login page says about a failed attempt; null failure = the call itself broke. */
export function describeLoginFailure(failure: AuthFailureInfo | null): LoginMessage {
  if (!failure) return { key: 'auth.login_failed' };
  const byCode = failure.code ? BY_CODE[failure.code] : undefined;
  if (byCode) return { key: byCode };
  const byKind = BY_KIND[failure.kind];
  if (byKind) return { key: byKind };
  switch (failure.kind) {
    case 'ServerFailure':
      return failure.code ? { key: 'auth.server_error', values: { statusCode: failure.code } } : ownText(failure.message);
    case 'NetworkFailure': {
      const message = failure.message.toLowerCase();
      const hint = NETWORK_HINTS.find(([word]) => message.includes(word));
      return hint ? { key: hint[1] } : ownText(failure.message);
    }
    case 'AuthFailure':
      return ownText(failure.message);
    default:
      return { key: 'auth.unexpected_error', values: { error: failure.message } };
  }
}

export type Translate = (key: LoginMessageKey, values: Record<string, string>) => string;

export function loginFailureText(failure: AuthFailureInfo | null, t: Translate): string {
  const message = describeLoginFailure(failure);
  return 'text' in message ? message.text : t(message.key, message.values ?? {});
}
