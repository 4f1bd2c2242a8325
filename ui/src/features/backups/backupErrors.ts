import type { TFunction } from 'i18next';
import type { BackupFailure } from './backupsStore';

type BackupErrorKey = `backups.errors.${string}`;

/** The core's failure codes and what the page says about each. */
export const BACKUP_ERROR_KEYS: Readonly<Record<string, BackupErrorKey>> = {
  BACKUP_PASSWORD_REQUIRED: 'backups.errors.password_required',
  BACKUP_WRONG_PASSWORD: 'backups.errors.wrong_password',
  BACKUP_INTEGRITY_ERROR: 'backups.errors.integrity_failed',
  BACKUP_FILE_NOT_FOUND: 'backups.errors.file_not_found',
  BACKUP_NOT_DECRYPTABLE: 'backups.errors.not_decryptable',
  BACKUP_PLAIN_ZIP: 'backups.errors.plain_zip',
  BACKUP_PLAIN_DATABASE: 'backups.errors.plain_database',
  BACKUP_NEWER_SCHEMA: 'backups.errors.newer_schema',
  BACKUP_DISK_FULL: 'backups.errors.disk_full',
  BACKUP_DAMAGED: 'backups.errors.damaged',
  BACKUP_UNSUPPORTED_FILE: 'backups.errors.unsupported_file',
  BACKUP_PICK_ONE: 'backups.errors.pick_one',
  BACKUP_PICK_EXPIRED: 'backups.errors.pick_expired',
  MAINTENANCE: 'backups.errors.maintenance',
  MAINTENANCE_BUSY: 'backups.errors.maintenance_busy',
  NO_DESKTOP: 'backups.errors.no_desktop',
};

/** The text for a failure; every code the page does not know gets the general one with the core's words. */
export function backupErrorMessage(t: TFunction, failure: BackupFailure | null): string {
  if (!failure) return '';
  const key = failure.code ? BACKUP_ERROR_KEYS[failure.code] : undefined;
  if (key) return t(key as 'backups.errors.generic', { message: failure.message });
  return t('backups.errors.generic', { message: failure.message });
}
