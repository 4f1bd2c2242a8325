import { create } from 'zustand';
import { registerStoreReset } from '../../../core/events/appEvents';
import { createLogger } from '../../../core/logging/logger';
import * as commands from './coverageCommands';
import type { CoverageProvider, CoverageProviderSession, GrantFields } from './coverageCommands';

const log = createLogger('coverage-providers-store');

interface CoverageState {
  profileId: string | null;
  providers: CoverageProvider[];
  status: 'idle' | 'loading' | 'ready' | 'error';
  load(profileId: string): Promise<void>;
  /** Null when they could not be read: "no sessions" and "unknown" stay apart. */
  sessionsOf(providerId: string): Promise<CoverageProviderSession[] | null>;
  /** Each write answers whether it was stored; the list is read again so the units add up. */
  createProvider(name: string, firstGrant: GrantFields | null): Promise<boolean>;
  renameProvider(id: string, name: string): Promise<boolean>;
  deleteProvider(id: string): Promise<boolean>;
  createGrant(providerId: string, fields: GrantFields): Promise<boolean>;
  updateGrant(id: string, fields: GrantFields): Promise<boolean>;
  deleteGrant(id: string): Promise<boolean>;
}

let loadSequence = 0;

const initial = () => ({ profileId: null, providers: [], status: 'idle' as const });

export const useCoverageStore = create<CoverageState>()((set, get) => {
  async function write(what: string, run: () => Promise<unknown>): Promise<boolean> {
    try {
      await run();
    } catch (e) {
      log.error(`${what} failed`, e);
      return false;
    }
    const profileId = get().profileId;
    if (profileId) await get().load(profileId);
    return true;
  }

  return {
    ...initial(),

    async load(profileId) {
      const sequence = ++loadSequence;
      set((s) => ({ profileId, status: 'loading', providers: s.profileId === profileId ? s.providers : [] }));
      try {
        const providers = await commands.getCoverageProviders(profileId);
        if (sequence === loadSequence) set({ providers, status: 'ready' });
      } catch (e) {
        log.error('loading coverage providers failed', e);
        if (sequence === loadSequence) set({ status: 'error' });
      }
    },

    async sessionsOf(providerId) {
      try {
        return await commands.getSessionsForCoverageProvider(providerId);
      } catch (e) {
        log.error('loading the sessions of a coverage provider failed', e);
        return null;
      }
    },

    createProvider(name, firstGrant) {
      const profileId = get().profileId;
      if (!profileId) return Promise.resolve(false);
      return write('creating a coverage provider', () => commands.createCoverageProvider(profileId, name, firstGrant));
    },
    renameProvider: (id, name) => write('renaming a coverage provider', () => commands.updateCoverageProvider(id, name)),
    deleteProvider: (id) => write('deleting a coverage provider', () => commands.deleteCoverageProvider(id)),
    createGrant: (providerId, fields) => write('creating a coverage grant', () => commands.createCoverageGrant(providerId, fields)),
    updateGrant: (id, fields) => write('updating a coverage grant', () => commands.updateCoverageGrant(id, fields)),
    deleteGrant: (id) => write('deleting a coverage grant', () => commands.deleteCoverageGrant(id)),
  };
});

registerStoreReset(useCoverageStore, initial);
