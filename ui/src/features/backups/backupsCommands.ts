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
  /** Seconds since the epoch. */
  createdAt: number;
  numberOfProfiles: number;
  numberOfSessions: number;
  numberOfAccElements: number;
  fileCount: number;
  /** Seconds since the epoch. */
  lastActivityAt?: number | null;
}

export interface BackupPreview {
  requiresPassword: boolean;
  /** Null: the password is needed (or was not right) to read it. */
  manifest: BackupManifest | null;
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

/** Replaces the user's data with the backup's; the core announces `data-reset` after it. */
export function restoreBackup(id: number, password?: string): Promise<{ restored: true }> {
  return invoke<{ restored: true }>('backups.restore', { id, ...passwordArg(password) });
}

/** Removes the row and its file. */
export function deleteBackup(id: number): Promise<{ deleted: true }> {
  return invoke<{ deleted: true }>('backups.delete', { id });
}
