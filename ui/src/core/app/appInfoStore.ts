import { create } from 'zustand';
import { appInfo, appReady, type AppInfo } from './commands';
import { CommandError } from '../invoke';
import { createLogger } from '../logging/logger';

const log = createLogger('app-info');

type Status = 'idle' | 'loading' | 'loaded' | 'failed';

interface AppInfoState {
  status: Status;
  info: AppInfo | null;
  /** The failure's kind, to tell a refused token from everything else. */
  failure: string | null;
  load(): Promise<void>;
  reset(): void;
}

const initial = { status: 'idle' as Status, info: null, failure: null };

export const useAppInfoStore = create<AppInfoState>()((set, get) => ({
  ...initial,
  async load() {
    if (get().status === 'loading') return;
    set({ status: 'loading', failure: null });
    try {
      const info = await appInfo();
      set({ status: 'loaded', info });
    } catch (e) {
      log.error('app.info failed', e);
      set({ status: 'failed', info: null, failure: e instanceof CommandError ? e.kind : 'Unknown' });
    }
  },
  reset() {
    set(initial);
  },
}));

let readySent = false;

/** Sends app.ready once per page load, when the first real screen is up. */
export function markFirstScreenShown(): void {
  if (readySent) return;
  readySent = true;
  appReady().catch((e: unknown) => log.error('app.ready failed', e));
}

export function resetFirstScreen(): void {
  readySent = false;
}
