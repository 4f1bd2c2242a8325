import { invoke } from '../../core/invoke';

export type BackupType = 'auto' | 'full';

/** One catalogue row. The page names backups by id; it never sees or sends a path. */
export interface Backup {
  id: number;
  backupType: BackupType;
  /** Seconds since the epoch. */
  createdAt: number;
  requiresUserPassword: boolean;
  fileName: string;
  sizeBytes: number;
  fileMissing: boolean;
}

/** What a full backup holds, read from its manifest. */
export interface BackupManifest {
  /** ISO 8601 instant, as written into the backup. */
  createdAt: string;
  numberOfProfiles: number;
  numberOfSessions: number;
  numberOfAccElements: number;
  fileCount: number;
  /** ISO 8601 instant. */
  lastActivityAt?: string | null;
}

export interface BackupPreview {
  requiresPassword: boolean;
  /** Null: the password is needed (or was not right) to read it. */
  manifest: BackupManifest | null;
}

/** A file the user picked to restore from; the token names it for this login only. */
export interface PickedBackup {
  token: string;
  fileName: string;
  sizeBytes: number;
  backupType: BackupType;
}

export type PickResult = { status: 'picked'; file: PickedBackup } | { status: 'cancelled'; file: null };

export interface RestoreResult {
  restored: true;
  /** The auto backup of the data as it was just before. */
  safetyBackup?: Backup | null;
}

export interface CreateFullResult {
  status: 'saved' | 'cancelled';
  backup: Backup | null;
}

/** Blank means none; the core treats it the same, the page just sends nothing. */
function passwordArg(password: string | undefined): { password?: string } {
  const trimmed = password?.trim() ?? '';
  return trimmed === '' ? {} : { password: trimmed };
}

/** Every backup of the logged-in user, newest first. */
export function listBackups(): Promise<Backup[]> {
  return invoke<Backup[]>('backups.list');
}

/** Asks where to save (the system's save dialog), then writes the full backup there. */
export function createFullBackup(password?: string): Promise<CreateFullResult> {
  return invoke<CreateFullResult>('backups.createFull', passwordArg(password));
}

/** Reads a full backup's manifest; with a protected one, only with its password. */
export function previewBackup(id: number, password?: string): Promise<BackupPreview> {
  return invoke<BackupPreview>('backups.preview', { id, ...passwordArg(password) });
}

/**
 * Replaces the user's data with the backup's, after an auto backup of the data as it is;
 * the core announces `data-reset` after it.
 */
export function restoreBackup(id: number, password?: string): Promise<RestoreResult> {
  return invoke<RestoreResult>('backups.restore', { id, ...passwordArg(password) });
}

/** Opens the system's file picker for a backup file from anywhere on this device. */
export function pickBackupFile(): Promise<PickResult> {
  return invoke<PickResult>('backups.pickFile');
}

/** As previewBackup, for a picked file; an auto backup file has no manifest. */
export function previewBackupFile(token: string, password?: string): Promise<BackupPreview> {
  return invoke<BackupPreview>('backups.previewFile', { token, ...passwordArg(password) });
}

/** As restoreBackup, for a picked file. */
export function restoreBackupFile(token: string, password?: string): Promise<RestoreResult> {
  return invoke<RestoreResult>('backups.restoreFile', { token, ...passwordArg(password) });
}

/** Shows the backup file in its folder, in the system's file manager (desktop only). */
export function revealBackup(id: number): Promise<{ revealed: true }> {
  return invoke<{ revealed: true }>('backups.reveal', { id });
}

/** Removes the row and its file. */
export function deleteBackup(id: number): Promise<{ deleted: true }> {
  return invoke<{ deleted: true }>('backups.delete', { id });
}
