import { create } from 'zustand';
import { persist } from 'zustand/middleware';
import { registerStoreReset } from '../../core/events/appEvents';
import { createLogger } from '../../core/logging/logger';
import * as commands from './sessionCommands';
import type { Session, SessionFilter, SessionUpdate } from './sessionCommands';
import { dayInZone, DEFAULT_SESSION_FILTER, pickSession, userTimeZone } from './sessionFilter';

const log = createLogger('session-list-store');

export type SessionListStatus = 'idle' | 'loading' | 'creating' | 'updating' | 'deleting' | 'error';

interface SessionListState {
  sessions: Session[];
  selectedSessionId: string | null;
  /** The client whose sessions are listed. */
  selectedProfileId: string | null;
  filter: SessionFilter;
  /** The list of the listed client has arrived. */
  loaded: boolean;
  status: SessionListStatus;
  error: unknown;
  loadSessions(profileId: string): Promise<void>;
  setSelectedProfile(profileId: string | null): void;
  setSelectedSession(id: string | null): void;
  updateFilter(change: Partial<SessionFilter>): Promise<void>;
  createSession(profileId: string): Promise<Session | null>;
  updateSession(id: string, change: SessionUpdate): Promise<Session | null>;
  deleteSession(id: string): Promise<boolean>;
  transferSession(id: string, targetProfileId: string): Promise<Session | null>;
  patchSessionLocally(session: Session): void;
  setSessionAmount(id: string, amount: string | null): void;
  /** For the calendar: a session of this client was made or moved. */
  notifySessionScheduleChanged(profileId: string, session?: Session): void;
  /** For the calendar: a session of this client was deleted. */
  removeSessionFromListIfSelected(sessionId: string, profileId: string): void;
  resyncSessionsList(profileId: string): Promise<void>;
  clearError(): void;
}

/** What survives a restart: how the list is sorted and filtered, never the search text. */
function rememberedFilter(filter: unknown): Partial<SessionFilter> {
  if (!filter || typeof filter !== 'object') return {};
  const { sortBy, billedFilter, startDate, endDate } = filter as Partial<SessionFilter>;
  return Object.fromEntries(Object.entries({ sortBy, billedFilter, startDate, endDate }).filter(([, v]) => v !== undefined));
}

// Only the newest load may write its answer: typing in the search starts several.
let loadSequence = 0;

export const useSessionListStore = create<SessionListState>()(
  persist(
    (set, get) => {
      // A deleted or moved-away session leaves this client's list; its neighbours may renumber.
      function dropFromList(id: string): void {
        set((s) => ({
          status: 'idle',
          sessions: s.sessions.filter((x) => x.id !== id),
          selectedSessionId: s.selectedSessionId === id ? null : s.selectedSessionId,
        }));
        const profileId = get().selectedProfileId;
        if (profileId) void get().resyncSessionsList(profileId);
      }

      async function fetchList(profileId: string): Promise<Session[] | null> {
        const sequence = ++loadSequence;
        const list = await commands.listSessions(profileId, get().filter);
        if (sequence !== loadSequence || get().selectedProfileId !== profileId) return null;
        return list.items;
      }

      return {
        sessions: [],
        selectedSessionId: null,
        selectedProfileId: null,
        filter: { ...DEFAULT_SESSION_FILTER },
        loaded: false,
        status: 'idle',
        error: null,

        async loadSessions(profileId) {
          set({ status: 'loading', selectedProfileId: profileId, error: null });
          try {
            const items = await fetchList(profileId);
            if (!items) return;
            const today = dayInZone(new Date(), userTimeZone());
            set((s) => ({
              sessions: items,
              loaded: true,
              selectedSessionId: pickSession(items, s.selectedSessionId, today),
              status: s.status === 'loading' ? 'idle' : s.status,
            }));
          } catch (e) {
            log.error('loading the sessions failed', e);
            set({ status: 'error', error: e });
          }
        },

        setSelectedProfile(profileId) {
          if (profileId === get().selectedProfileId) return;
          set({ selectedProfileId: profileId, sessions: [], selectedSessionId: null, loaded: false });
          if (profileId) void get().loadSessions(profileId);
        },

        setSelectedSession(id) {
          set({ selectedSessionId: id });
        },

        async updateFilter(change) {
          set((s) => ({ filter: { ...s.filter, ...change } }));
          const profileId = get().selectedProfileId;
          if (profileId) await get().loadSessions(profileId);
        },

        async createSession(profileId) {
          set({ status: 'creating', error: null });
          try {
            const session = await commands.createSession(profileId);
            set((s) => ({
              status: 'idle',
              sessions: s.selectedProfileId === profileId ? [session, ...s.sessions] : s.sessions,
              selectedSessionId: session.id,
            }));
            // The new one may have renumbered its day's neighbours.
            void get().resyncSessionsList(profileId);
            return session;
          } catch (e) {
            log.warn('creating a session failed', e);
            set({ status: 'error', error: e });
            return null;
          }
        },

        async updateSession(id, change) {
          set({ status: 'updating', error: null });
          try {
            const session = await commands.updateSession(id, change);
            set({ status: 'idle' });
            get().patchSessionLocally(session);
            if (change.day !== undefined || change.time !== undefined || change.number !== undefined || change.customName !== undefined) {
              void get().resyncSessionsList(session.profileId);
            }
            return session;
          } catch (e) {
            log.warn('updating a session failed', e);
            set({ status: 'error', error: e });
            return null;
          }
        },

        async deleteSession(id) {
          set({ status: 'deleting', error: null });
          try {
            await commands.deleteSession(id);
            dropFromList(id);
            return true;
          } catch (e) {
            log.warn('deleting a session failed', e);
            set({ status: 'error', error: e });
            return false;
          }
        },

        async transferSession(id, targetProfileId) {
          set({ status: 'updating', error: null });
          try {
            const moved = await commands.transferSession(id, targetProfileId);
            dropFromList(id);
            return moved;
          } catch (e) {
            log.warn('transferring a session failed', e);
            set({ status: 'error', error: e });
            return null;
          }
        },

        patchSessionLocally(session) {
          set((s) => ({ sessions: s.sessions.map((x) => (x.id === session.id ? session : x)) }));
        },

        setSessionAmount(id, amount) {
          const listed = get().sessions.find((x) => x.id === id);
          if (!listed || listed.amount === amount) return;
          set((s) => ({ sessions: s.sessions.map((x) => (x.id === id ? { ...x, amount } : x)) }));
        },

        notifySessionScheduleChanged(profileId, session) {
          if (get().selectedProfileId !== profileId) return;
          if (session) {
            set((s) => ({
              sessions: s.sessions.some((x) => x.id === session.id)
                ? s.sessions.map((x) => (x.id === session.id ? session : x))
                : [session, ...s.sessions],
            }));
          }
          void get().resyncSessionsList(profileId);
        },

        removeSessionFromListIfSelected(sessionId, profileId) {
          if (get().selectedProfileId !== profileId) return;
          set((s) => ({
            sessions: s.sessions.filter((x) => x.id !== sessionId),
            selectedSessionId: s.selectedSessionId === sessionId ? null : s.selectedSessionId,
          }));
          void get().resyncSessionsList(profileId);
        },

        async resyncSessionsList(profileId) {
          if (get().selectedProfileId !== profileId) return;
          try {
            const items = await fetchList(profileId);
            if (items) set({ sessions: items, loaded: true });
          } catch (e) {
            // A refresh that fails leaves the list as it was.
            log.info('refreshing the sessions failed', e);
          }
        },

        clearError() {
          set({ error: null, status: 'idle' });
        },
      };
    },
    {
      name: 'session-list-storage',
      version: 1,
      partialize: (s) => ({ filter: rememberedFilter(s.filter) }),
      merge: (persisted, current) => ({
        ...current,
        filter: { ...DEFAULT_SESSION_FILTER, ...rememberedFilter((persisted as { filter?: unknown } | undefined)?.filter) },
      }),
    },
  ),
);

// The filter's choices survive a reset; the user's sessions, the selection and the search do not.
registerStoreReset(useSessionListStore, () => ({
  sessions: [],
  selectedSessionId: null,
  selectedProfileId: null,
  filter: { ...useSessionListStore.getState().filter, searchTerm: '' },
  loaded: false,
  status: 'idle' as const,
  error: null,
}));
