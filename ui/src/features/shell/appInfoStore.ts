import { create } from 'zustand';
import { appInfo, appReady, type AppInfo } from '../../core/app/commands';
import { CommandError } from '../../core/invoke';

type Status = 'idle' | 'loading' | 'loaded' | 'failed';

interface AppInfoState {
  status: Status;
  info: AppInfo | null;
  /** The failure's kind, to tell a refused token from everything else. */
  failure: string | null;
  readySent: boolean;
  load(): Promise<void>;
  /** Called once the info is on screen; sends app.ready only the first time. */
  shown(): void;
  reset(): void;
}

const initial = { status: 'idle' as Status, info: null, failure: null, readySent: false };

export const useAppInfoStore = create<AppInfoState>()((set, get) => ({
  ...initial,
  async load() {
    if (get().status === 'loading') return;
    set({ status: 'loading', failure: null });
    try {
      const info = await appInfo();
      set({ status: 'loaded', info });
    } catch (e) {
      console.error('caravell: app.info failed', e);
      set({ status: 'failed', info: null, failure: e instanceof CommandError ? e.kind : 'Unknown' });
    }
  },
  shown() {
    if (get().readySent) return;
    set({ readySent: true });
    appReady().catch((e: unknown) => console.error('caravell: app.ready failed', e));
  },
  reset() {
    set(initial);
  },
}));
