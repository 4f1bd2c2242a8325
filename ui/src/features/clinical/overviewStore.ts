import { create } from 'zustand';
import { registerStoreReset } from '../../core/events/appEvents';
import { createLogger } from '../../core/logging/logger';
import * as commands from './clinicalCommands';
import type { Overview } from './clinicalCommands';

const log = createLogger('profile-overview-store');

interface OverviewState {
  profileId: string | null;
  overview: Overview | null;
  status: 'idle' | 'loading' | 'ready' | 'error';
  /** Read each time the tab opens: the figures come from several features. */
  load(profileId: string): Promise<void>;
}

let loadSequence = 0;
const initial = () => ({ profileId: null, overview: null, status: 'idle' as const });

export const useOverviewStore = create<OverviewState>()((set) => ({
  ...initial(),
  async load(profileId) {
    const sequence = ++loadSequence;
    set((s) => (s.profileId === profileId ? { status: 'loading' } : { profileId, overview: null, status: 'loading' }));
    try {
      const overview = await commands.getOverview(profileId);
      if (sequence === loadSequence) set({ overview, status: 'ready' });
    } catch (e) {
      log.error('loading the overview failed', e);
      if (sequence === loadSequence) set({ status: 'error' });
    }
  },
}));

registerStoreReset(useOverviewStore, initial);
