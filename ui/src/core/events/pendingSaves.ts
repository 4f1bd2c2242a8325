import { subscribe } from '../invoke';
import { createLogger } from '../logging/logger';

/**
 * Saves that wait for a pause in typing (autosave). Before logout, window close or a
 * reset of the data they are written at once, so nothing typed is lost.
 */
type Flush = () => Promise<void>;

const log = createLogger('pending-saves');
const flushers = new Set<Flush>();

export function registerPendingSave(flush: Flush): () => void {
  flushers.add(flush);
  return () => {
    flushers.delete(flush);
  };
}

/** Writes every pending save now; a failed one is logged and does not hold up the others. */
export async function flushPendingSaves(): Promise<void> {
  const results = await Promise.allSettled([...flushers].map((flush) => flush()));
  for (const result of results) {
    if (result.status === 'rejected') log.error('a pending save failed while flushing', result.reason);
  }
}

/**
 * The host asks before its window goes (window manager, Alt+F4, session end): the
 * page saves what is pending and then closes through the core.
 */
export function followCloseRequests(close: () => Promise<unknown>): () => void {
  return subscribe((event) => {
    if (event.type !== 'window.closeRequested') return;
    void flushPendingSaves()
      .then(close)
      .catch((e: unknown) => log.error('closing the window failed', e));
  });
}
