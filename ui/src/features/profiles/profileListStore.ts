import { create } from 'zustand';
import { persist } from 'zustand/middleware';
import { registerStoreReset } from '../../core/events/appEvents';
import { createLogger } from '../../core/logging/logger';
import * as commands from './profileCommands';
import type { CreateProfileArgs, Profile, ProfileFilter, ProfileListItem } from './profileCommands';

const log = createLogger('profile-list-store');

export type ProfileListStatus = 'idle' | 'loading' | 'creating' | 'updating' | 'deleting' | 'error';

export const DEFAULT_PROFILE_FILTER: Readonly<ProfileFilter> = Object.freeze({
  sortBy: 'last_name',
  sortDirection: 'asc',
  showFilter: 'all',
  searchTerm: null,
});

interface ProfileListState {
  profiles: ProfileListItem[];
  /** Shared with the session and transaction screens: the client being worked on. */
  selectedProfileId: string | null;
  filter: ProfileFilter;
  sortIsDefault: boolean;
  showIsDefault: boolean;
  /** A list has arrived since the last reset. */
  loaded: boolean;
  status: ProfileListStatus;
  /** The failure of the last action, as the core sent it (a CommandError) or null. */
  error: unknown;
  loadProfiles(silent?: boolean): Promise<void>;
  createProfile(args: CreateProfileArgs): Promise<Profile | null>;
  deleteProfile(id: string): Promise<boolean>;
  setSelectedProfile(id: string | null): void;
  /** Shows a profile's changed name, avatar or status at once; the order follows with a quiet reload. */
  applyProfileChange(profile: Profile): void;
  adjustProfileSessionCount(id: string, delta: number): void;
  incrementProfileSessionCount(id: string): void;
  updateFilter(change: Partial<ProfileFilter>): Promise<void>;
  clearError(): void;
}

/** The parts of the filter that name no client: sort, direction and which clients are shown. */
function rememberedFilter(filter: unknown): Partial<ProfileFilter> {
  if (!filter || typeof filter !== 'object') return {};
  const { sortBy, sortDirection, showFilter } = filter as Partial<ProfileFilter>;
  return Object.fromEntries(Object.entries({ sortBy, sortDirection, showFilter }).filter(([, v]) => v !== undefined));
}

// Only the newest load may write its answer: typing in the search starts several.
let loadSequence = 0;

export const useProfileListStore = create<ProfileListState>()(
  persist(
    (set, get) => ({
      profiles: [],
      selectedProfileId: null,
      filter: { ...DEFAULT_PROFILE_FILTER },
      sortIsDefault: true,
      showIsDefault: true,
      loaded: false,
      status: 'idle',
      error: null,

      async loadProfiles(silent = false) {
        const sequence = ++loadSequence;
        if (!silent) set({ status: 'loading' });
        try {
          const list = await commands.listProfiles(get().filter);
          if (sequence !== loadSequence) return;
          set((s) => ({
            profiles: list.items,
            filter: list.filter,
            sortIsDefault: list.sortIsDefault,
            showIsDefault: list.showIsDefault,
            loaded: true,
            status: s.status === 'loading' ? 'idle' : s.status,
          }));
        } catch (e) {
          if (sequence !== loadSequence) return;
          log.error('loading the profiles failed', e);
          set({ status: 'error', error: e });
        }
      },

      async createProfile(args) {
        set({ status: 'creating', error: null });
        try {
          const profile = await commands.createProfile(args);
          set({ status: 'idle', selectedProfileId: profile.id });
          void get().loadProfiles(true);
          return profile;
        } catch (e) {
          log.warn('creating a profile failed', e);
          set({ status: 'error', error: e });
          return null;
        }
      },

      async deleteProfile(id) {
        set({ status: 'deleting', error: null });
        try {
          await commands.deleteProfile(id);
          set((s) => ({
            status: 'idle',
            profiles: s.profiles.filter((p) => p.id !== id),
            selectedProfileId: s.selectedProfileId === id ? null : s.selectedProfileId,
          }));
          return true;
        } catch (e) {
          log.error('deleting a profile failed', e);
          set({ status: 'error', error: e });
          return false;
        }
      },

      setSelectedProfile(id) {
        set({ selectedProfileId: id });
      },

      applyProfileChange(profile) {
        const before = get().profiles.find((p) => p.id === profile.id);
        if (!before) return;
        const row: ProfileListItem = {
          ...before,
          firstName: profile.firstName,
          lastName: profile.lastName,
          codeName: profile.codeName,
          fullName: profile.fullName,
          avatarPath: profile.avatarPath,
          profileNumber: profile.profileNumber,
          isActive: profile.isActive,
        };
        const changed = (Object.keys(row) as (keyof ProfileListItem)[]).some((key) => row[key] !== before[key]);
        // Notes and addresses do not touch the list; a name or status may move the row or filter it out.
        if (!changed) return;
        set((s) => ({ profiles: s.profiles.map((p) => (p.id === profile.id ? row : p)) }));
        void get().loadProfiles(true);
      },

      adjustProfileSessionCount(id, delta) {
        set((s) => ({
          profiles: s.profiles.map((p) => (p.id === id ? { ...p, numberOfSessions: Math.max(0, p.numberOfSessions + delta) } : p)),
        }));
        // The order is the core's to decide.
        if (get().filter.sortBy === 'number_of_sessions') void get().loadProfiles(true);
      },

      incrementProfileSessionCount(id) {
        get().adjustProfileSessionCount(id, 1);
      },

      async updateFilter(change) {
        set((s) => ({ filter: { ...s.filter, ...change } }));
        await get().loadProfiles(false);
      },

      clearError() {
        set({ error: null, status: 'idle' });
      },
    }),
    {
      name: 'profile-list-storage',
      version: 2,
      // Only how the list is ordered and filtered; the search term holds client names and stays in memory.
      partialize: (s) => ({ filter: rememberedFilter(s.filter) }),
      // Version 1 kept the search term: it is dropped from what was stored.
      migrate: (persisted) => ({ filter: rememberedFilter((persisted as { filter?: unknown } | undefined)?.filter) }),
      // The core puts anything unknown back to the default.
      merge: (persisted, current) => ({
        ...current,
        filter: { ...DEFAULT_PROFILE_FILTER, ...rememberedFilter((persisted as { filter?: unknown } | undefined)?.filter) },
      }),
    },
  ),
);

// The filter's choices survive a reset; the user's profiles and the search for them do not.
registerStoreReset(useProfileListStore, () => ({
  profiles: [],
  filter: { ...useProfileListStore.getState().filter, searchTerm: null },
  selectedProfileId: null,
  loaded: false,
  status: 'idle' as const,
  error: null,
}));
