import { CommandError, type CoreEvent } from '../core/invoke';

/**
 * An in-memory backup catalogue answering the backups commands for vitest: rows, protected
 * full backups with their password and manifest, the save dialog's answer, progress events
 * and the core's `data-reset` after a restore.
 */
export interface FakeBackup {
  id: number;
  backupType: 'auto' | 'full';
  createdAt: number;
  requiresUserPassword: boolean;
  fileName: string;
  sizeBytes: number;
  fileMissing: boolean;
  /** Only the fake knows it. */
  password?: string;
  /** As the core answers it: instants as ISO 8601 text. */
  manifest?: {
    createdAt: string;
    numberOfProfiles: number;
    numberOfSessions: number;
    numberOfAccElements: number;
    fileCount: number;
    lastActivityAt?: string;
  };
}

type Handler = (args: Record<string, unknown>) => unknown;

export function backupFailure(code: string, message = code, expected = true): CommandError {
  return new CommandError({ kind: 'BackupFailure', code, message, expected }, {}, true);
}

export function fakeBackups(initial: FakeBackup[]) {
  const state = {
    rows: initial.map((b) => ({ ...b })),
    /** What the save dialog answers next: a file name, or null for a cancel. */
    saveAnswer: 'backup_20261215.cvbackup' as string | null,
    /** A failure the next command of that name answers. */
    failNext: new Map<string, CommandError>(),
    /** Holds a command until the test lets it go; progress can be sent meanwhile. */
    hold: new Map<string, Promise<void>>(),
    /** What the open-file dialog answers next: a file (a backup the fake holds) or null for a cancel. */
    pickAnswer: null as FakeBackup | null,
    /** Picked files by token. */
    picked: new Map<string, FakeBackup>(),
    emit: (_event: CoreEvent) => {},
    nextId: 100,
  };

  const row = (id: unknown) => {
    const found = state.rows.find((b) => b.id === id);
    if (!found) throw new CommandError({ kind: 'NotFoundFailure', code: 'NOT_FOUND', message: 'Backup not found', expected: true }, {}, true);
    return found;
  };
  const publicRow = ({ password: _p, manifest: _m, ...rest }: FakeBackup) => rest;

  async function run<T>(command: string, work: () => T): Promise<T> {
    const failure = state.failNext.get(command);
    if (failure) {
      state.failNext.delete(command);
      throw failure;
    }
    const held = state.hold.get(command);
    if (held) await held;
    return work();
  }

  function checkPassword(b: FakeBackup, password: unknown) {
    if (!b.requiresUserPassword) return;
    if (password === undefined) throw backupFailure('BACKUP_PASSWORD_REQUIRED', 'This backup requires a password');
    if (password !== b.password) throw backupFailure('BACKUP_WRONG_PASSWORD', 'Incorrect backup password');
  }

  const pickedFile = (token: unknown) => {
    const found = state.picked.get(token as string);
    if (!found) throw backupFailure('BACKUP_PICK_EXPIRED', 'The picked file is no longer available');
    return found;
  };

  function preview(b: FakeBackup, password: unknown) {
    if (b.backupType === 'auto') return { requiresPassword: false, manifest: null };
    if (b.requiresUserPassword && password === undefined) return { requiresPassword: true, manifest: null };
    checkPassword(b, password);
    return { requiresPassword: b.requiresUserPassword, manifest: b.manifest ?? null };
  }

  function restore(b: FakeBackup, password: unknown) {
    if (b.fileMissing) throw backupFailure('BACKUP_FILE_NOT_FOUND', 'Backup file not found');
    checkPassword(b, password);
    state.emit({ type: 'data-reset', payload: null });
    return { restored: true, safetyBackup: null };
  }

  const handlers: Record<string, Handler> = {
    'backups.list': () => run('backups.list', () => state.rows.map(publicRow)),
    'backups.createFull': (args) =>
      run('backups.createFull', () => {
        if (state.saveAnswer === null) return { status: 'cancelled', backup: null };
        const made: FakeBackup = {
          id: state.nextId++,
          backupType: 'full',
          createdAt: 1_781_500_000,
          requiresUserPassword: typeof args.password === 'string',
          fileName: state.saveAnswer,
          sizeBytes: 4096,
          fileMissing: false,
          password: args.password as string | undefined,
          manifest: { createdAt: '2026-06-15T05:46:40Z', numberOfProfiles: 1, numberOfSessions: 0, numberOfAccElements: 0, fileCount: 0 },
        };
        state.rows.unshift(made);
        return { status: 'saved', backup: publicRow(made) };
      }),
    'backups.preview': (args) => run('backups.preview', () => preview(row(args.id), args.password)),
    'backups.restore': (args) => run('backups.restore', () => restore(row(args.id), args.password)),
    'backups.pickFile': () =>
      run('backups.pickFile', () => {
        const b = state.pickAnswer;
        if (!b) return { status: 'cancelled', file: null };
        const token = `t${state.picked.size + 1}`;
        state.picked.set(token, b);
        return { status: 'picked', file: { token, fileName: b.fileName, sizeBytes: b.sizeBytes, backupType: b.backupType } };
      }),
    'backups.previewFile': (args) => run('backups.previewFile', () => preview(pickedFile(args.token), args.password)),
    'backups.restoreFile': (args) => run('backups.restoreFile', () => restore(pickedFile(args.token), args.password)),
    'backups.reveal': (args) => run('backups.reveal', () => (row(args.id), { revealed: true })),
    'backups.delete': (args) =>
      run('backups.delete', () => {
        row(args.id);
        state.rows = state.rows.filter((b) => b.id !== args.id);
        return { deleted: true };
      }),
  };

  return {
    state,
    handlers,
    /** Events reach the page through the fake core's sink. */
    attach(core: { emit(event: CoreEvent): void }) {
      state.emit = (event) => core.emit(event);
    },
    /** Holds the named command until the returned function is called. */
    holdNext(command: string): () => void {
      let release = () => {};
      state.hold.set(
        command,
        new Promise<void>((resolve) => {
          release = () => {
            state.hold.delete(command);
            resolve();
          };
        }),
      );
      return () => release();
    },
  };
}
