import { appEvents } from '../../core/events/appEvents';
import { createLogger } from '../../core/logging/logger';
import { useServiceTemplatesStore } from '../service_templates/serviceTemplatesStore';
import { useAdditionalServicesStore, useMainServicesStore } from './catalogStore';
import { bootstrapServiceCatalogs } from './servicesCommands';

const log = createLogger('catalog-bootstrap');

export type CatalogBootstrapRunner = (userId: string) => Promise<void>;

/**
 * The core seeds the catalogs and templates of the logged-in user (once; concurrent
 * calls share the run). Lists a screen already holds are loaded again afterwards;
 * the others load when first shown.
 */
export const runCatalogBootstrap: CatalogBootstrapRunner = async () => {
  await bootstrapServiceCatalogs();
  const stores = [useMainServicesStore.getState(), useAdditionalServicesStore.getState(), useServiceTemplatesStore.getState()];
  await Promise.all(stores.filter((s) => s.loaded).map((s) => s.loadAll()));
};

let runner: CatalogBootstrapRunner = runCatalogBootstrap;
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
