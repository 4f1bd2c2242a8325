import { appEvents } from '../events/appEvents';
import { createLogger } from '../logging/logger';
import { isAuthenticatedStatus, useAuthStore } from './authStore';

const log = createLogger('app-layout');

/**
 * Background work the application layout starts whenever another user is logged in: the
 * user's settings (appearance, feature switches, supervision settings), clean-ups, the update
 * check. Features register theirs; a failure is logged and never blocks the layout.
 */
export interface SignedInWork {
  run(userId: string): Promise<void>;
  /** Logged when `run` fails. */
  failureMessage: string;
  /** A failure is only a warning (clean-ups). */
  warnOnly?: boolean;
  /**
   * Runs again on `data-reset` while the same user stays logged in (a restore, clearing the
   * sample data): settings the reset emptied come back.
   */
  reloadOnDataReset?: boolean;
}

const registered = new Set<SignedInWork>();

/** Returns the unregister function; features register once, at module load. */
export function registerSignedInWork(work: SignedInWork): () => void {
  registered.add(work);
  return () => {
    registered.delete(work);
  };
}

function start(work: SignedInWork, userId: string): void {
  let running: Promise<void>;
  try {
    running = work.run(userId);
  } catch (e) {
    running = Promise.reject(e);
  }
  running.catch((e: unknown) => (work.warnOnly ? log.warn(work.failureMessage, e) : log.error(work.failureMessage, e)));
}

/**
 * A `data-reset` also comes after a logout, once the user's database is closed (and before
 * a login replaces an open session). Only a reset while this very user is still logged in
 * may reload anything from it.
 */
export function stillSignedIn(userId: string): boolean {
  const { status, user } = useAuthStore.getState();
  return isAuthenticatedStatus(status) && user?.id === userId;
}

/**
 * Whose work has run since the last `data-reset`. A layout mounted again for the same user
 * (a development double mount) starts nothing twice; a logout always resets, so the next
 * login starts afresh, the same user's included.
 */
let startedFor: string | null = null;
appEvents.on('data-reset', () => {
  startedFor = null;
});

/** Starts the work for a user; the answer stops following `data-reset` for them. */
export function startSignedInWork(userId: string): () => void {
  if (startedFor !== userId) {
    startedFor = userId;
    for (const work of registered) start(work, userId);
  }
  return appEvents.on('data-reset', () => {
    if (!stillSignedIn(userId)) return;
    for (const work of registered) if (work.reloadOnDataReset) start(work, userId);
  });
}

export function resetSignedInWork(): void {
  startedFor = null;
}
