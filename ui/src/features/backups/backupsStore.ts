import { create } from 'zustand';
import { runInMaintenance } from '../../core/app/maintenance';
import { registerStoreReset } from '../../core/events/appEvents';
import { CommandError, subscribe } from '../../core/invoke';
import { createLogger } from '../../core/logging/logger';
import * as commands from './backupsCommands';
import type { Backup, BackupPreview, PickedBackup } from './backupsCommands';

const log = createLogger('backups');

export type BackupsStatus = 'idle' | 'loading' | 'exporting' | 'importing' | 'error';

export interface BackupFailure {
  /** The core's failure code; none for a failure of the page itself. */
  code?: string;
  message: string;
}

export interface BackupProgress {
  step: number;
  total: number;
  /** A catalog key. */
  label: string;
}

export type PreviewOutcome = { ok: true; preview: BackupPreview } | { ok: false; failure: BackupFailure };

export type CreateOutcome = 'saved' | 'cancelled' | 'failed';

/** What a preview or restore reads: a listed backup, or a file the user picked. */
export type BackupSource = { id: number } | { token: string };

interface BackupsState {
  status: BackupsStatus;
  backups: Backup[];
  error: BackupFailure | null;
  progress: BackupProgress | null;
  loadBackups(): Promise<void>;
  createFullBackup(password?: string): Promise<CreateOutcome>;
  /**
   * Reads a full backup's manifest. `inline`: the caller shows a failure itself (a password
   * dialog) and the banner stays as it is.
   */
  previewBackup(source: BackupSource, password?: string, options?: { inline?: boolean }): Promise<PreviewOutcome>;
  /** Replaces the user's data behind the maintenance overlay. */
  restoreBackup(source: BackupSource, password?: string): Promise<boolean>;
  /** The system's file picker; null when cancelled or refused (the banner says why). */
  pickBackupFile(): Promise<PickedBackup | null>;
  deleteBackup(id: number): Promise<boolean>;
  /** Shows the file in its folder; false when the system could not. */
  revealBackup(id: number): Promise<boolean>;
  clearError(): void;
}

export function failureOf(e: unknown): BackupFailure {
  if (e instanceof CommandError) return { code: e.code, message: e.message };
  return { message: e instanceof Error ? e.message : String(e) };
}

/** Expected failures (a wrong password, a missing file) are the user's to see, not the error reports'. */
function logFailure(what: string, e: unknown): void {
  if (e instanceof CommandError && e.expected) log.info(`${what}: ${e.code}`);
  else log.error(what, e);
}

/** Any action button waits while one of these runs. */
export const isBusy = (status: BackupsStatus) => status === 'loading' || status === 'exporting' || status === 'importing';

export const useBackupsStore = create<BackupsState>()((set, get) => {
  async function runWithProgress<T>(status: 'exporting' | 'importing', what: string, work: () => Promise<T>): Promise<T | null> {
    set({ status, progress: null, error: null });
    try {
      const value = await work();
      set({ status: 'idle', progress: null });
      return value;
    } catch (e) {
      logFailure(what, e);
      set({ status: 'error', error: failureOf(e), progress: null });
      return null;
    }
  }

  return {
    status: 'idle',
    backups: [],
    error: null,
    progress: null,

    async loadBackups() {
      set({ status: 'loading' });
      try {
        const backups = await commands.listBackups();
        set({ backups, status: 'idle' });
      } catch (e) {
        logFailure('loading the backups failed', e);
        set({ status: 'error', error: failureOf(e) });
      }
    },

    async createFullBackup(password) {
      const result = await runWithProgress('exporting', 'createFullBackup failed', () => commands.createFullBackup(password));
      if (!result) return 'failed';
      if (result.status === 'cancelled') return 'cancelled';
      void get().loadBackups();
      return 'saved';
    },

    async previewBackup(source, password, options = {}) {
      set({ status: 'loading' });
      const settled = () => (get().error ? 'error' : 'idle');
      try {
        const preview = await ('token' in source
          ? commands.previewBackupFile(source.token, password)
          : commands.previewBackup(source.id, password));
        set({ status: settled() });
        return { ok: true, preview };
      } catch (e) {
        logFailure('previewing the backup failed', e);
        const failure = failureOf(e);
        if (options.inline) set({ status: settled() });
        else set({ status: 'error', error: failure });
        return { ok: false, failure };
      }
    },

    async restoreBackup(source, password) {
      const done = await runWithProgress('importing', 'restoring the backup failed', () =>
        runInMaintenance(() =>
          'token' in source ? commands.restoreBackupFile(source.token, password) : commands.restoreBackup(source.id, password),
        ),
      );
      return done !== null;
    },

    async pickBackupFile() {
      set({ status: 'loading', error: null });
      try {
        const picked = await commands.pickBackupFile();
        set({ status: 'idle' });
        return picked.status === 'picked' ? picked.file : null;
      } catch (e) {
        logFailure('importExternalBackup failed', e);
        set({ status: 'error', error: failureOf(e) });
        return null;
      }
    },

    async deleteBackup(id) {
      set({ error: null });
      try {
        await commands.deleteBackup(id);
        set({ backups: get().backups.filter((b) => b.id !== id), status: 'idle' });
        return true;
      } catch (e) {
        logFailure('deleting the backup failed', e);
        set({ status: 'error', error: failureOf(e) });
        return false;
      }
    },

    async revealBackup(id) {
      try {
        await commands.revealBackup(id);
        return true;
      } catch (e) {
        logFailure('openBackupPath failed', e);
        return false;
      }
    },

    clearError() {
      set({ error: null, status: 'idle' });
    },
  };
});

function progressOf(payload: unknown): BackupProgress | null {
  const p = payload as Partial<BackupProgress> | null;
  if (typeof p !== 'object' || p === null || typeof p.step !== 'number' || typeof p.total !== 'number') return null;
  return { step: p.step, total: p.total, label: typeof p.label === 'string' ? p.label : '' };
}

// The core reports each step of the backup or restore it runs for this page.
subscribe((event) => {
  if (event.type !== 'backup.progress') return;
  const { status } = useBackupsStore.getState();
  if (status !== 'exporting' && status !== 'importing') return;
  const progress = progressOf(event.payload);
  if (progress) useBackupsStore.setState({ progress });
});

// The list names the user's files: the next user starts with none. A running operation
// keeps its status; it ends by itself.
registerStoreReset(useBackupsStore, () => ({ backups: [], error: null }));
