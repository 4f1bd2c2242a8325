import { create } from 'zustand';
import { registerStoreReset } from '../../core/events/appEvents';
import { createLogger } from '../../core/logging/logger';
import * as commands from './sessionCommands';
import type { Session, SessionDetail, SessionUpdate } from './sessionCommands';
import { useSessionListStore } from './sessionListStore';

const log = createLogger('session-detail-store');

export type SessionDetailStatus = 'idle' | 'loading' | 'saving' | 'error' | 'missing';

interface SessionDetailState {
  detail: SessionDetail | null;
  status: SessionDetailStatus;
  error: unknown;
  load(id: string): Promise<void>;
  /** Hands a detail answered by another writer (the services editor) to the screen and the list. */
  applyDetail(detail: SessionDetail): void;
  /** Runs one write that answers the whole detail; false on failure. */
  write(run: () => Promise<SessionDetail>): Promise<boolean>;
  updateSession(change: SessionUpdate): Promise<Session | null>;
  clearDetail(): void;
}

let loadSequence = 0;

export const useSessionDetailStore = create<SessionDetailState>()((set, get) => ({
  detail: null,
  status: 'idle',
  error: null,

  async load(id) {
    const sequence = ++loadSequence;
    set((s) => ({ status: 'loading', error: null, detail: s.detail?.session.id === id ? s.detail : null }));
    try {
      const detail = await commands.getSessionDetail(id);
      if (sequence !== loadSequence) return;
      set({ detail, status: 'idle' });
    } catch (e) {
      if (sequence !== loadSequence) return;
      const missing = (e as { code?: string }).code === 'SESSION_NOT_FOUND';
      if (!missing) log.error('loading the session failed', e);
      set({ status: missing ? 'missing' : 'error', error: e, detail: null });
    }
  },

  applyDetail(detail) {
    set({ detail });
    const list = useSessionListStore.getState();
    list.patchSessionLocally(detail.session);
    list.setSessionAmount(detail.session.id, detail.totals.amount);
  },

  async write(run) {
    set({ status: 'saving', error: null });
    try {
      const detail = await run();
      get().applyDetail(detail);
      set({ status: 'idle' });
      return true;
    } catch (e) {
      log.warn('a session write failed', e);
      set({ status: 'error', error: e });
      return false;
    }
  },

  async updateSession(change) {
    const current = get().detail;
    if (!current) return null;
    set({ status: 'saving', error: null });
    const session = await useSessionListStore.getState().updateSession(current.session.id, change);
    if (!session) {
      set({ status: 'error', error: useSessionListStore.getState().error });
      return null;
    }
    set((s) => ({ status: 'idle', detail: s.detail && s.detail.session.id === session.id ? { ...s.detail, session } : s.detail }));
    return session;
  },

  clearDetail() {
    ++loadSequence;
    set({ detail: null, status: 'idle', error: null });
  },
}));

registerStoreReset(useSessionDetailStore, () => ({ detail: null, status: 'idle' as const, error: null }));
