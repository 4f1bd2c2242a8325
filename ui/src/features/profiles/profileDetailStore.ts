import { create } from 'zustand';
import { registerStoreReset } from '../../core/events/appEvents';
import { createLogger } from '../../core/logging/logger';
import * as commands from './profileCommands';
import type { Profile, ProfileChange } from './profileCommands';
import { useProfileListStore } from './profileListStore';

const log = createLogger('profile-detail-store');

export type ProfileDetailStatus = 'idle' | 'loading' | 'ready' | 'missing' | 'error';

interface ProfileDetailState {
  profileId: string | null;
  profile: Profile | null;
  status: ProfileDetailStatus;
  load(id: string): Promise<void>;
  /** A saved profile as the core answered it; ignored when another profile is open by now. */
  setProfile(profile: Profile): void;
  /** Immediate saves (status, avatar): written at once, the answer shown. Throws the failure. */
  save(change: ProfileChange): Promise<Profile>;
}

let loadSequence = 0;

export const useProfileDetailStore = create<ProfileDetailState>()((set, get) => ({
  profileId: null,
  profile: null,
  status: 'idle',

  async load(id) {
    const sequence = ++loadSequence;
    set((s) => ({ profileId: id, status: 'loading', profile: s.profile?.id === id ? s.profile : null }));
    try {
      const profile = await commands.getProfile(id);
      if (sequence !== loadSequence) return;
      set({ profile, status: profile ? 'ready' : 'missing' });
    } catch (e) {
      if (sequence !== loadSequence) return;
      log.error('loading a profile failed', e);
      set({ status: 'error' });
    }
  },

  setProfile(profile) {
    if (get().profileId === profile.id) set({ profile, status: 'ready' });
    useProfileListStore.getState().applyProfileChange(profile);
  },

  async save(change) {
    const id = get().profileId;
    if (!id) throw new Error('no profile is open');
    const profile = await commands.updateProfile(id, change);
    get().setProfile(profile);
    return profile;
  },
}));

registerStoreReset(useProfileDetailStore, () => ({ profileId: null, profile: null, status: 'idle' as const }));
