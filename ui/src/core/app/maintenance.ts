import { create } from 'zustand';
import { flushPendingSaves } from '../events/pendingSaves';
import { subscribe } from '../invoke';

/**
 * While the user's data is being replaced (a restore) nothing else may write to it: the
 * shell covers the app with a blocking overlay. The page turns it on for the work it runs
 * itself; the core says so too, for work it runs on its own.
 */
interface MaintenanceState {
  /** Work the page started and awaits. */
  pageActive: boolean;
  /** What the core last announced. */
  coreActive: boolean;
  /** The core's catalog key for what it does, if it said. */
  label: string | null;
}

export const useMaintenanceStore = create<MaintenanceState>()(() => ({ pageActive: false, coreActive: false, label: null }));

export const selectMaintenanceActive = (s: MaintenanceState) => s.pageActive || s.coreActive;

export function resetMaintenance(): void {
  useMaintenanceStore.setState({ pageActive: false, coreActive: false, label: null });
}

/**
 * Writes what is pending first (the work replaces the data under it), then runs the work
 * behind the overlay. The overlay goes when the work ends, whatever its outcome.
 */
export async function runInMaintenance<T>(work: () => Promise<T>): Promise<T> {
  await flushPendingSaves();
  useMaintenanceStore.setState({ pageActive: true });
  try {
    return await work();
  } finally {
    useMaintenanceStore.setState({ pageActive: false });
  }
}

/** The core's own announcements: `maintenance.changed {active, label}`. */
export function followMaintenanceEvents(): () => void {
  return subscribe((event) => {
    if (event.type !== 'maintenance.changed') return;
    const { active, label } = (event.payload ?? {}) as { active?: unknown; label?: unknown };
    if (typeof active !== 'boolean') return;
    useMaintenanceStore.setState({ coreActive: active, label: active && typeof label === 'string' ? label : null });
  });
}
