import { create, type StoreApi, type UseBoundStore } from 'zustand';
import { registerStoreReset } from '../../core/events/appEvents';
import { CommandError } from '../../core/invoke';
import { createLogger } from '../../core/logging/logger';
import {
  createService,
  deleteService,
  getAllServices,
  seedServicesIfNeeded,
  setServiceActive,
  updateService,
  type CatalogEntryForm,
  type CatalogEntryOf,
  type CatalogKind,
} from './servicesCommands';

const log = createLogger('service-catalog');

/** Field name → "required" | "positive" | "invalid", as the core reports them. */
export type FieldErrors = Record<string, string>;

export type SaveOutcome<T> = { ok: true; entry: T } | { ok: false; fieldErrors: FieldErrors; message: string };

export interface CatalogState<K extends CatalogKind> {
  kind: K;
  services: CatalogEntryOf<K>[];
  isLoading: boolean;
  /** Loaded at least once for the current user: a bootstrap reloads only loaded stores. */
  loaded: boolean;
  error: string | null;
  loadAll(): Promise<void>;
  seedDefaultsIfNeeded(): Promise<void>;
  create(form: CatalogEntryForm): Promise<SaveOutcome<CatalogEntryOf<K>>>;
  update(id: string, form: CatalogEntryForm): Promise<SaveOutcome<CatalogEntryOf<K>>>;
  toggleActive(id: string, isActive: boolean): Promise<boolean>;
  remove(id: string): Promise<boolean>;
  clearError(): void;
}

export function failureMessage(e: unknown): string {
  return e instanceof Error ? e.message : String(e);
}

function reportUnexpected(what: string, e: unknown): void {
  if (e instanceof CommandError && e.expected) return;
  log.error(what, e);
}

export function fieldErrorsOf(e: unknown): FieldErrors {
  if (!(e instanceof CommandError)) return {};
  const errors = e.details.fieldErrors;
  // A text too long or with control characters comes as the core's list of {field, code}:
  // the dialog marks those fields as invalid.
  if (Array.isArray(errors)) {
    const marked: FieldErrors = {};
    for (const item of errors as { field?: unknown }[]) {
      if (typeof item?.field === 'string') marked[item.field] = 'invalid';
    }
    return marked;
  }
  return typeof errors === 'object' && errors !== null ? (errors as FieldErrors) : {};
}

function createCatalogStore<K extends CatalogKind>(kind: K): UseBoundStore<StoreApi<CatalogState<K>>> {
  const store = create<CatalogState<K>>()((set, get) => {
    const replace = (entry: CatalogEntryOf<K>) =>
      set({ services: get().services.map((s) => (s.id === entry.id ? entry : s)) });

    async function save(run: () => Promise<CatalogEntryOf<K>>, onSaved: (entry: CatalogEntryOf<K>) => void) {
      try {
        const entry = await run();
        onSaved(entry);
        return { ok: true as const, entry };
      } catch (e) {
        reportUnexpected(`Failed to save ${kind} service`, e);
        return { ok: false as const, fieldErrors: fieldErrorsOf(e), message: failureMessage(e) };
      }
    }

    return {
      kind,
      services: [],
      isLoading: false,
      loaded: false,
      error: null,

      async loadAll() {
        set({ isLoading: true });
        try {
          set({ services: await getAllServices(kind), loaded: true, error: null });
        } catch (e) {
          reportUnexpected(`Failed to load ${kind} services`, e);
          set({ error: failureMessage(e) });
        } finally {
          set({ isLoading: false });
        }
      },

      async seedDefaultsIfNeeded() {
        try {
          await seedServicesIfNeeded(kind);
          await get().loadAll();
        } catch (e) {
          reportUnexpected(`Failed to seed ${kind} services`, e);
          set({ error: failureMessage(e) });
        }
      },

      create(form) {
        return save(
          () => createService(kind, form),
          (entry) => set({ services: [...get().services, entry] }),
        );
      },

      update(id, form) {
        return save(() => updateService(kind, id, form), replace);
      },

      async toggleActive(id, isActive) {
        try {
          replace(await setServiceActive(kind, id, isActive));
          return true;
        } catch (e) {
          reportUnexpected(`Failed to update ${kind} service`, e);
          set({ error: failureMessage(e) });
          return false;
        }
      },

      async remove(id) {
        try {
          await deleteService(kind, id);
          set({ services: get().services.filter((s) => s.id !== id) });
          return true;
        } catch (e) {
          reportUnexpected(`Failed to delete ${kind} service`, e);
          set({ error: failureMessage(e) });
          return false;
        }
      },

      clearError() {
        set({ error: null });
      },
    };
  });
  registerStoreReset(store, () => ({ services: [], loaded: false, isLoading: false, error: null }));
  return store;
}

export const useMainServicesStore = createCatalogStore('main');
export const useAdditionalServicesStore = createCatalogStore('additional');

export function catalogStoreOf<K extends CatalogKind>(kind: K): UseBoundStore<StoreApi<CatalogState<K>>> {
  return (kind === 'main' ? useMainServicesStore : useAdditionalServicesStore) as unknown as UseBoundStore<
    StoreApi<CatalogState<K>>
  >;
}
