import { CommandError } from '../invoke';
import { createLogger } from '../logging/logger';

const log = createLogger('autosave');

/** After a failed save (not a refused value) the next try waits this long, doubling up to the maximum. */
export const RETRY_DELAYS_MS = { first: 3000, max: 60000 } as const;

/** saving: a change waits or is on its way; failed: the last try failed (retrying says whether it comes again). */
export type AutosaveState = 'idle' | 'saving' | 'saved' | 'failed';

export interface AutosaveStatus {
  state: AutosaveState;
  error: unknown;
  retrying: boolean;
}

export type AutosaveChange = object;

export interface AutosaveOptions<C extends AutosaveChange, R> {
  /** Pause after the last change before the save goes out. */
  delayMs: number;
  save(recordId: string, change: C): Promise<R>;
  /** Folds a newer change into what waits; by default the newest value of each field wins. */
  merge?(older: C, newer: C): C;
  onSaved?(result: R): void;
  /** `firstFailure`: nothing failed since the last save that went through (retries say it once). */
  onFailed?(error: unknown, firstFailure: boolean): void;
}

const IDLE: AutosaveStatus = { state: 'idle', error: null, retrying: false };

const mergeFields = <C extends AutosaveChange>(older: C, newer: C): C => ({ ...older, ...newer }) as C;

/** Refused values and a missing login do not get better by trying again. */
const isRetryable = (e: unknown) => !(e instanceof CommandError && e.expected);

/**
 * The save of a form without a save button, for one record: every change restarts the wait,
 * a save carries every field changed since the last one, saves go out one after the other,
 * and a failed save stays pending and is tried again with a growing pause. After `discard`
 * (the data went away) nothing more goes out and no answer is taken.
 */
export class Autosave<C extends AutosaveChange, R> {
  private pending: C | null = null;
  private timer: ReturnType<typeof setTimeout> | null = null;
  private chain: Promise<void> = Promise.resolve();
  private retryDelay: number = RETRY_DELAYS_MS.first;
  private failures = 0;
  private discarded = false;
  private status: AutosaveStatus = IDLE;
  private readonly listeners = new Set<() => void>();

  constructor(
    readonly recordId: string,
    private readonly options: AutosaveOptions<C, R>,
  ) {}

  change(change: C): void {
    if (this.discarded) return;
    const merge = this.options.merge ?? mergeFields;
    const next = merge(this.pending ?? ({} as C), change);
    this.pending = Object.keys(next).length > 0 ? next : null;
    // A new change is a fresh start: the wait is the form's own, not a retry pause.
    this.retryDelay = RETRY_DELAYS_MS.first;
    this.startTimer(this.options.delayMs);
    if (this.pending) this.setStatus({ state: 'saving', error: null, retrying: false });
  }

  hasPending(): boolean {
    return this.pending !== null;
  }

  /** Saves what is pending now ("retry now" too); resolves when it and every save before it are done. */
  flush(): Promise<void> {
    this.stopTimer();
    if (this.discarded || !this.pending) return this.chain;
    const batch = this.pending;
    this.pending = null;
    this.chain = this.chain.then(() => this.send(batch));
    return this.chain;
  }

  /** The data went away (logout, restore): nothing pending may reach the next data. */
  discard(): void {
    this.discarded = true;
    this.pending = null;
    this.stopTimer();
    this.setStatus(IDLE);
  }

  currentStatus(): AutosaveStatus {
    return this.status;
  }

  /** For useSyncExternalStore: told on every status change. */
  subscribe(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => {
      this.listeners.delete(listener);
    };
  }

  private async send(batch: C): Promise<void> {
    if (this.discarded) return;
    this.setStatus({ state: 'saving', error: null, retrying: false });
    let result: R;
    try {
      result = await this.options.save(this.recordId, batch);
    } catch (e) {
      if (!this.discarded) this.failed(batch, e);
      return;
    }
    if (this.discarded) return;
    this.failures = 0;
    this.retryDelay = RETRY_DELAYS_MS.first;
    this.options.onSaved?.(result);
    this.setStatus(this.pending ? { state: 'saving', error: null, retrying: false } : { state: 'saved', error: null, retrying: false });
  }

  private failed(batch: C, error: unknown): void {
    const retrying = isRetryable(error);
    const firstFailure = this.failures === 0;
    this.failures += 1;
    if (retrying) {
      log.warn('an autosave failed; it is tried again', error);
      // A newer change lies on top of what failed: its fields win.
      const merge = this.options.merge ?? mergeFields;
      this.pending = this.pending ? merge(batch, this.pending) : batch;
      this.startTimer(this.retryDelay);
      this.retryDelay = Math.min(this.retryDelay * 2, RETRY_DELAYS_MS.max);
    }
    this.options.onFailed?.(error, firstFailure);
    this.setStatus({ state: 'failed', error, retrying });
  }

  private setStatus(status: AutosaveStatus): void {
    this.status = status;
    for (const listener of [...this.listeners]) listener();
  }

  private startTimer(delay: number): void {
    this.stopTimer();
    this.timer = setTimeout(() => {
      this.timer = null;
      void this.flush();
    }, delay);
  }

  private stopTimer(): void {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
  }
}
