import { create } from 'zustand';
import { flushPendingSaves } from '../events/pendingSaves';
import { CommandError, subscribe } from '../invoke';
import { createLogger } from '../logging/logger';
import * as commands from './authCommands';
import type { AuthFailureInfo, AuthState, LoginArgs, LogoutArgs } from './authCommands';
import { inLegacyTestPhase, isLegacyWarningAcknowledged, storeLegacyWarningAcknowledged } from './legacyWarning';

const log = createLogger('auth-store');

interface AuthStore extends AuthState {
  /** The login failed without a failure from the core (the call itself broke). */
  loginBroke: boolean;
  legacyWarningAcknowledged: boolean;
  checkAutoLogin(): Promise<void>;
  login(args: LoginArgs): Promise<boolean>;
  logout(args?: LogoutArgs): Promise<void>;
  logoutAll(): Promise<void>;
  clearError(): Promise<void>;
  acknowledgeLegacyWarning(): void;
  /** Takes a state the core sent, as answer or as auth.changed event. */
  apply(state: AuthState): void;
}

export const initialAuthState: AuthState = {
  status: 'none',
  user: null,
  loginMode: null,
  failure: null,
  daysUntilOfflineExpiry: null,
  storedLoginIdentifier: null,
  migrationStatus: null,
  preLogoutBackupInProgress: false,
};

export function isAuthenticatedStatus(status: commands.AuthStatus): boolean {
  return status === 'authenticated' || status === 'authenticated-offline';
}

function failureOf(e: unknown): AuthFailureInfo | null {
  return e instanceof CommandError ? { kind: e.kind, code: e.code, message: e.message, expected: e.expected } : null;
}

let autoLogin: Promise<void> | null = null;

export const useAuthStore = create<AuthStore>()((set, get) => ({
  ...initialAuthState,
  loginBroke: false,
  legacyWarningAcknowledged: false,

  apply(state) {
    const userId = state.user?.id ?? null;
    set({
      ...state,
      loginBroke: false,
      legacyWarningAcknowledged: userId !== null && isLegacyWarningAcknowledged(userId),
    });
  },

  // Once per process; the routes wait for it so no redirect races the automatic login.
  checkAutoLogin() {
    autoLogin ??= (async () => {
      set({ status: 'checking' });
      try {
        get().apply(await commands.checkAutoLogin());
      } catch (e) {
        log.error('automatic login failed', e);
        // The user logs in by hand.
        set({ status: 'none' });
      }
    })();
    return autoLogin;
  },

  async login(args) {
    set({ status: 'logging-in', failure: null, loginBroke: false });
    try {
      get().apply(await commands.login(args));
      return isAuthenticatedStatus(get().status);
    } catch (e) {
      const failure = failureOf(e);
      if (!failure || !failure.expected) log.error('login failed', e);
      set({ status: 'error', failure, loginBroke: failure === null });
      return false;
    }
  },

  async logout(args) {
    const before = get().status;
    if (before === 'logging-out') return;
    set({ status: 'logging-out' });
    try {
      // What the user typed last is saved into this user's data before it closes.
      await flushPendingSaves();
      get().apply(await commands.logout(args));
    } catch (e) {
      log.error('logout failed', e);
      await refresh(before);
    }
  },

  async logoutAll() {
    const before = get().status;
    try {
      // As with logout: what is still waiting to be saved goes into this user's data first.
      await flushPendingSaves();
      get().apply(await commands.logoutAll());
    } catch (e) {
      log.error('logout on all devices failed', e);
      await refresh(before);
    }
  },

  async clearError() {
    set({ status: 'none', failure: null, loginBroke: false });
    try {
      get().apply(await commands.clearError());
    } catch (e) {
      log.warn('clearing the login error failed', e);
    }
  },

  acknowledgeLegacyWarning() {
    const userId = get().user?.id;
    if (!userId) return;
    storeLegacyWarningAcknowledged(userId);
    set({ legacyWarningAcknowledged: true });
  },
}));

/** After a broken call the core still knows the truth; without an answer the old status stays. */
async function refresh(fallback: commands.AuthStatus): Promise<void> {
  try {
    useAuthStore.getState().apply(await commands.authState());
  } catch (e) {
    log.error('reading the login state failed', e);
    useAuthStore.setState({ status: fallback });
  }
}

/** The core tells about every change, also those it starts itself (refresh, expiry). */
export function followAuthEvents(): () => void {
  return subscribe((event) => {
    if (event.type === 'auth.changed' && event.payload && typeof event.payload === 'object') {
      useAuthStore.getState().apply(event.payload as AuthState);
    }
  });
}

export function resetAuthStore(): void {
  autoLogin = null;
  useAuthStore.setState({ ...initialAuthState, loginBroke: false, legacyWarningAcknowledged: false });
}

export const selectIsAuthenticated = (s: AuthStore) => isAuthenticatedStatus(s.status);
export const selectTestPhase = (s: AuthStore) => inLegacyTestPhase(s.migrationStatus);
/** For the title bar's TESTPHASE badge: the account's old data has not moved over yet. */
export const useTestPhase = () => useAuthStore(selectTestPhase);
/** The blocking notice: legacy data, not moved yet, not acknowledged on this device. */
export const selectShowLegacyNotice = (s: AuthStore) =>
  s.user !== null && inLegacyTestPhase(s.migrationStatus) && !s.legacyWarningAcknowledged;
