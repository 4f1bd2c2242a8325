import { invoke } from '../invoke';

export type AuthStatus =
  | 'none'
  | 'checking'
  | 'logging-in'
  | 'authenticated'
  | 'authenticated-offline'
  | 'logging-out'
  | 'error';

export type LoginMode = 'online' | 'offline' | 'rememberMe';

export interface User {
  id: string;
  email: string;
  /** The login identifier; never shown as the person's name. */
  name: string;
  fullName: string | null;
  uid: string | null;
  connectCallId: string | null;
  releaseChannel: string | null;
  dataCollectionPermission: number | null;
  country: 'AT' | 'DE' | null;
  nrLogins: number | null;
  jobType: string | null;
}

export interface AuthFailureInfo {
  kind: string;
  code: string;
  message: string;
  expected: boolean;
}

export interface MigrationStatus {
  hasLegacyHistory: boolean;
  migratedAt: string | null;
  invitedAt: string | null;
}

export interface AuthState {
  status: AuthStatus;
  user: User | null;
  loginMode: LoginMode | null;
  failure: AuthFailureInfo | null;
  daysUntilOfflineExpiry: number | null;
  storedLoginIdentifier: string | null;
  migrationStatus: MigrationStatus | null;
  preLogoutBackupInProgress: boolean;
}

export interface LoginArgs {
  loginIdentifier: string;
  password: string;
  rememberMe: boolean;
}

export interface LogoutArgs {
  clearRememberMe?: boolean;
  skipPreLogoutBackup?: boolean;
}

export const authState = () => invoke<AuthState>('auth.state');
export const checkAutoLogin = () => invoke<AuthState>('auth.checkAutoLogin');
export const login = (args: LoginArgs) => invoke<AuthState>('auth.login', args);
export const logout = (args: LogoutArgs = {}) => invoke<AuthState>('auth.logout', args);
export const logoutAll = () => invoke<AuthState>('auth.logoutAll');
export const clearError = () => invoke<AuthState>('auth.clearError');
