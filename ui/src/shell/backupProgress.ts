import { create } from 'zustand';
import { subscribe } from '../core/invoke';

export interface BackupProgress {
  step: number;
  total: number;
  label: string;
}

interface BackupProgressState {
  progress: BackupProgress | null;
  clear(): void;
}

export const useBackupProgressStore = create<BackupProgressState>()((set) => ({
  progress: null,
  clear: () => set({ progress: null }),
}));

function isProgress(x: unknown): x is BackupProgress {
  const p = x as BackupProgress | null;
  return typeof p === 'object' && p !== null && typeof p.step === 'number' && typeof p.total === 'number';
}

/** The core reports each step of the automatic backup before logout and window close. */
export function followBackupProgress(): () => void {
  return subscribe((event) => {
    if (event.type !== 'backup.progress' || !isProgress(event.payload)) return;
    const { step, total, label } = event.payload;
    useBackupProgressStore.setState({ progress: { step, total, label: typeof label === 'string' ? label : '' } });
  });
}
