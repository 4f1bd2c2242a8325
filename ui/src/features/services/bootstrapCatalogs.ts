import { appEvents } from '../../core/events/appEvents';
import { createLogger } from '../../core/logging/logger';

const log = createLogger('catalog-bootstrap');

export type CatalogBootstrapRunner = (userId: string) => Promise<void>;

/**
 * The service catalog feature is not built yet. When it is, this becomes
 * `invoke('services.bootstrap', { userId })` (the core seeds and loads main services,
 * additional services and templates) and the catalog stores reload from it.
 */
export const catalogBootstrapNotBuiltYet: CatalogBootstrapRunner = async () => {};

let runner: CatalogBootstrapRunner = catalogBootstrapNotBuiltYet;
let doneFor: string | null = null;
let running: { userId: string; promise: Promise<void> } | null = null;

export function setCatalogBootstrapRunner(next: CatalogBootstrapRunner): void {
  runner = next;
}

/** Once per user; concurrent callers share the run that is going on. */
export function bootstrapCatalogs(userId: string): Promise<void> {
  if (running) {
    if (running.userId === userId) return running.promise;
    // Another user's run (a login right after a logout): this one follows it.
    return running.promise.catch(() => {}).then(() => bootstrapCatalogs(userId));
  }
  if (doneFor === userId) return Promise.resolve();
  const promise = (async () => {
    try {
      await runner(userId);
      doneFor = userId;
    } finally {
      running = null;
    }
  })();
  running = { userId, promise };
  return promise;
}

export function resetCatalogBootstrap(): void {
  doneFor = null;
}

// A restore or a data deletion replaces the catalogs: the next start seeds again.
appEvents.on('data-reset', resetCatalogBootstrap);

/** For the layout: a failure is logged and never blocks the screen. */
export function startCatalogBootstrap(userId: string): void {
  bootstrapCatalogs(userId).catch((e: unknown) => log.error('Failed to initialize service catalogs', e));
}
