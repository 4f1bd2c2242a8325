import { create } from 'zustand';

export type SnackbarKind = 'success' | 'error' | 'warning' | 'info' | 'loading';

export interface SnackbarAction {
  label: string;
  onClick: () => void;
}

export interface SnackbarItem {
  id: string;
  kind: SnackbarKind;
  message: string;
  description?: string;
  /** Infinity: no countdown. */
  durationMs: number;
  action?: SnackbarAction;
  persistent: boolean;
  /** Bumped on every update; the countdown starts over with it. */
  version: number;
}

export interface SnackbarOptions {
  description?: string;
  durationMs?: number;
  action?: SnackbarAction;
  persistent?: boolean;
}

export interface SnackbarPatch {
  kind?: SnackbarKind;
  message?: string;
  description?: string | null;
  durationMs?: number;
  action?: SnackbarAction | null;
  persistent?: boolean;
}

export const MAX_VISIBLE_TOASTS = 3;

const DEFAULT_DURATION: Record<SnackbarKind, number> = {
  success: 4000,
  info: 5000,
  warning: 6000,
  error: 8000,
  loading: Infinity,
};

interface SnackbarState {
  items: SnackbarItem[];
  push(kind: SnackbarKind, message: string, options?: SnackbarOptions): string;
  update(id: string, patch: SnackbarPatch): void;
  dismiss(id: string): void;
  clear(): void;
}

function newId(): string {
  return typeof crypto !== 'undefined' && 'randomUUID' in crypto
    ? crypto.randomUUID()
    : `t${Date.now().toString(36)}${Math.random().toString(36).slice(2)}`;
}

/**
 * Over the limit the oldest transient toast goes; only when all are persistent, the oldest
 * one. The toast just pushed (the last) never makes room for itself: an error arriving over
 * three loading toasts must be seen, so one of the older ones goes instead.
 */
function trim(items: SnackbarItem[]): SnackbarItem[] {
  const result = [...items];
  while (result.length > MAX_VISIBLE_TOASTS) {
    const older = result.slice(0, -1);
    const transient = older.findIndex((item) => !item.persistent);
    result.splice(transient === -1 ? 0 : transient, 1);
  }
  return result;
}

export const useSnackbarStore = create<SnackbarState>()((set, get) => ({
  items: [],
  push(kind, message, options = {}) {
    const item: SnackbarItem = {
      id: newId(),
      kind,
      message,
      description: options.description,
      durationMs: options.durationMs ?? DEFAULT_DURATION[kind],
      action: options.action,
      persistent: options.persistent ?? kind === 'loading',
      version: 0,
    };
    set({ items: trim([...get().items, item]) });
    return item.id;
  },
  update(id, patch) {
    set({
      items: get().items.map((item) => {
        if (item.id !== id) return item;
        const next: SnackbarItem = { ...item, version: item.version + 1 };
        if (patch.kind !== undefined && patch.kind !== item.kind) {
          // A new kind brings its own timing unless the caller says otherwise.
          next.kind = patch.kind;
          next.durationMs = DEFAULT_DURATION[patch.kind];
          next.persistent = patch.kind === 'loading';
        }
        if (patch.message !== undefined) next.message = patch.message;
        if (patch.durationMs !== undefined) next.durationMs = patch.durationMs;
        if (patch.persistent !== undefined) next.persistent = patch.persistent;
        if (patch.description !== undefined) next.description = patch.description ?? undefined;
        if (patch.action !== undefined) next.action = patch.action ?? undefined;
        return next;
      }),
    });
  },
  dismiss(id) {
    set({ items: get().items.filter((item) => item.id !== id) });
  },
  clear() {
    set({ items: [] });
  },
}));

const push = (kind: SnackbarKind) => (message: string, options?: SnackbarOptions) =>
  useSnackbarStore.getState().push(kind, message, options);

/** Toasts from anywhere: screens, stores, event handlers. */
export const snackbar = {
  success: push('success'),
  error: push('error'),
  warning: push('warning'),
  info: push('info'),
  loading: push('loading'),
  update: (id: string, patch: SnackbarPatch) => useSnackbarStore.getState().update(id, patch),
  dismiss: (id: string) => useSnackbarStore.getState().dismiss(id),
};
