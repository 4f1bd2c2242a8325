import { create } from 'zustand';
import { windowState, type WindowState } from './windowCommands';

interface WindowStore {
  state: WindowState | null;
  refresh(): Promise<void>;
  reset(): void;
}

let inFlight: Promise<void> | null = null;
let again = false;

export const useWindowStore = create<WindowStore>()((set) => ({
  state: null,
  // Resizes come in bursts: at most one query runs, and one more follows if asked meanwhile.
  refresh() {
    if (inFlight) {
      again = true;
      return inFlight;
    }
    inFlight = (async () => {
      do {
        again = false;
        try {
          set({ state: await windowState() });
        } catch (e) {
          console.error('caravell: window.state failed', e);
        }
      } while (again);
      inFlight = null;
    })();
    return inFlight;
  },
  reset() {
    set({ state: null });
  },
}));
