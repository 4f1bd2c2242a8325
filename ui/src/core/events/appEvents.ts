import { subscribe } from '../invoke';
import { createLogger } from '../logging/logger';

export type AppEvent = 'data-reset';
type Handler = () => void;

const log = createLogger('app-events');
const listeners = new Map<AppEvent, Set<Handler>>();

export const appEvents = {
  on(event: AppEvent, handler: Handler): () => void {
    let set = listeners.get(event);
    if (!set) {
      set = new Set();
      listeners.set(event, set);
    }
    set.add(handler);
    return () => {
      set.delete(handler);
    };
  },
  emit(event: AppEvent): void {
    for (const handler of [...(listeners.get(event) ?? [])]) {
      try {
        handler();
      } catch (e) {
        log.error(`handler for ${event} threw`, e);
      }
    }
  },
};

interface ResettableStore<S> {
  setState(partial: Partial<S>): void;
}

/**
 * Empties a state holder whenever the user's data goes away (logout, restore, data
 * deletion). The partial state lists only what must be dropped; UI choices such as
 * filters can stay. Registered for the process lifetime.
 */
export function registerStoreReset<S>(store: ResettableStore<S>, resetState: () => Partial<S>): () => void {
  return appEvents.on('data-reset', () => store.setState(resetState()));
}

/** The core announces the reset; every state holder of the page hears it through appEvents. */
export function forwardCoreDataReset(): () => void {
  return subscribe((event) => {
    if (event.type === 'data-reset') appEvents.emit('data-reset');
  });
}
