import { createStore, type StoreApi } from 'zustand/vanilla';
import { registerStoreReset } from '../../core/events/appEvents';
import { CommandError } from '../../core/invoke';
import { createLogger } from '../../core/logging/logger';
import * as commands from './documentsCommands';
import type { FileCategory, FileOwner, StoredFile } from './documentsCommands';

const log = createLogger('documents-store');

/** What went wrong, by the core's code; the screen words it. */
export interface DocumentsFailure {
  code: string;
  message: string;
}

export interface DocumentsState {
  owner: FileOwner;
  files: StoredFile[];
  status: 'idle' | 'loading' | 'ready' | 'error';
  /** The core is copying and encrypting picked files. */
  uploading: boolean;
  failure: DocumentsFailure | null;
  load(): Promise<void>;
  /** Lets the user pick files; resolves with the files added (none when cancelled or refused). */
  upload(): Promise<StoredFile[]>;
  setCategory(id: string, category: FileCategory): Promise<boolean>;
  /** True when the file is gone afterwards (also when it was gone already). */
  remove(id: string): Promise<boolean>;
  report(failure: unknown): void;
  dismissFailure(): void;
  /** Listens for the core's change notices and data resets; returns the function that stops it. */
  start(): () => void;
}

export type DocumentsStore = StoreApi<DocumentsState>;

export function failureOf(error: unknown): DocumentsFailure {
  if (error instanceof CommandError) return { code: error.code, message: error.message };
  return { code: 'UNKNOWN', message: error instanceof Error ? error.message : String(error) };
}

const newestFirst = (a: StoredFile, b: StoredFile) => b.createdAt - a.createdAt;

/** The files of one owner (a client, a session, an account element), as long as a screen shows them. */
export function createDocumentsStore(owner: FileOwner): DocumentsStore {
  let loadSequence = 0;
  const store = createStore<DocumentsState>()((set, get) => ({
    owner,
    files: [],
    status: 'idle',
    uploading: false,
    failure: null,

    async load() {
      const sequence = ++loadSequence;
      set((s) => ({ status: s.status === 'ready' ? 'ready' : 'loading' }));
      try {
        const files = await commands.getFiles(owner);
        // A later load (a change notice during this one) decides what is shown.
        if (sequence === loadSequence) set({ files, status: 'ready' });
      } catch (e) {
        if (sequence !== loadSequence) return;
        log.error('loading the files failed', e);
        set({ status: 'error', failure: failureOf(e) });
      }
    },

    async upload() {
      if (get().uploading) return [];
      set({ uploading: true, failure: null });
      try {
        const outcome = await commands.uploadFiles(owner);
        if (outcome.status !== 'uploaded') return [];
        const added = new Set(outcome.files.map((f) => f.id));
        set((s) => ({ files: [...outcome.files, ...s.files.filter((f) => !added.has(f.id))].sort(newestFirst) }));
        return outcome.files;
      } catch (e) {
        log.warn('uploading files failed', e);
        set({ failure: failureOf(e) });
        // Files stored before the failing one stay; show them.
        void get().load();
        return [];
      } finally {
        set({ uploading: false });
      }
    },

    async setCategory(id, category) {
      try {
        const saved = await commands.updateCategory(id, category);
        set((s) => ({ files: s.files.map((f) => (f.id === id ? saved : f)) }));
        return true;
      } catch (e) {
        log.warn('changing the category failed', e);
        set({ failure: failureOf(e) });
        return false;
      }
    },

    async remove(id) {
      try {
        await commands.deleteFile(id);
      } catch (e) {
        // Deleted already (another window, a second click): the list catches up, no alarm.
        if (!(e instanceof CommandError && e.code === 'FILE_NOT_FOUND')) {
          log.warn('deleting a file failed', e);
          set({ failure: failureOf(e) });
          return false;
        }
      }
      set((s) => ({ files: s.files.filter((f) => f.id !== id) }));
      return true;
    },

    report(error) {
      set({ failure: failureOf(error) });
    },

    dismissFailure() {
      set({ failure: null });
    },

    start() {
      const stopListening = commands.onFilesChanged(owner, () => void get().load());
      const stopReset = registerStoreReset(store, () => {
        loadSequence++;
        return { files: [], status: 'idle' as const, failure: null };
      });
      void get().load();
      return () => {
        loadSequence++;
        stopListening();
        stopReset();
      };
    },
  }));
  return store;
}
