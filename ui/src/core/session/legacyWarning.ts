import type { MigrationStatus } from './authCommands';

/** Kept per user on this device; the server knows nothing of it. */
export const LEGACY_ACK_PREFIX = 'caravell2-legacy-warning-ack:';

export function isLegacyWarningAcknowledged(userId: string): boolean {
  try {
    return window.localStorage.getItem(LEGACY_ACK_PREFIX + userId) === '1';
  } catch {
    return false;
  }
}

export function storeLegacyWarningAcknowledged(userId: string): void {
  try {
    window.localStorage.setItem(LEGACY_ACK_PREFIX + userId, '1');
  } catch {
    // without storage the notice comes back at the next login
  }
}

/** The account still has data in the old application that has not been moved over. */
export function inLegacyTestPhase(status: MigrationStatus | null): boolean {
  return status?.hasLegacyHistory === true && status.migratedAt == null;
}
