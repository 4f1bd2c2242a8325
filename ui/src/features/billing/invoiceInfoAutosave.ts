import { CommandError } from '../../core/invoke';
import { createLogger } from '../../core/logging/logger';
import { updateInvoiceInformation, type BillingAccountSummary, type UpdateInvoiceInfoRequest } from './billingCommands';

const log = createLogger('invoice-info-autosave');

export const INVOICE_INFO_AUTOSAVE_DELAY_MS = 1000;
/** After a failed save (not a refused value) the next try waits this long, doubling up to the maximum. */
export const RETRY_DELAYS_MS = { first: 3000, max: 60000 } as const;

/** The core refuses the IBAN alone; the other fields of the same save are sent again without it. */
const IBAN_REFUSALS = new Set(['IBAN_INVALID', 'IBAN_ALREADY_IN_USE']);

export type AutosaveStatus = 'idle' | 'waiting' | 'saving' | 'error';

export interface AutosaveCallbacks {
  onSaved(summary: BillingAccountSummary): void;
  /** The IBAN was refused (the rest was saved); null when a later save took it. */
  onIbanRefused(error: CommandError | null): void;
  onStatus(status: AutosaveStatus, error: CommandError | null, retrying: boolean): void;
}

function isRetryable(e: unknown): boolean {
  // Refused values and a missing login do not get better by trying again.
  return !(e instanceof CommandError && e.expected);
}

/**
 * The invoice-data form's save: every change restarts the 1 s wait, then the whole form
 * goes out. Saves run one after the other. A failed save stays pending and is tried again
 * with a growing pause; a refused value waits for the user's next change.
 */
export class InvoiceInfoAutosave {
  private pending: UpdateInvoiceInfoRequest | null = null;
  private timer: ReturnType<typeof setTimeout> | null = null;
  private chain: Promise<void> = Promise.resolve();
  private retryDelay: number = RETRY_DELAYS_MS.first;
  private status: AutosaveStatus = 'idle';
  private discarded = false;

  constructor(
    private readonly accountId: string,
    private readonly callbacks: AutosaveCallbacks,
  ) {}

  change(request: UpdateInvoiceInfoRequest): void {
    if (this.discarded) return;
    this.pending = request;
    this.retryDelay = RETRY_DELAYS_MS.first;
    this.setStatus('waiting', null, false);
    this.startTimer(INVOICE_INFO_AUTOSAVE_DELAY_MS);
  }

  hasPending(): boolean {
    return this.pending !== null;
  }

  /** Saves what is pending now; resolves when it (and every save before it) is done. */
  flush(): Promise<void> {
    this.stopTimer();
    if (this.discarded || !this.pending) return this.chain;
    const request = this.pending;
    this.pending = null;
    this.chain = this.chain.then(() => this.send(request));
    return this.chain;
  }

  /** The data went away (logout, restore): nothing pending may reach the next data. */
  discard(): void {
    this.discarded = true;
    this.pending = null;
    this.stopTimer();
  }

  private async send(request: UpdateInvoiceInfoRequest): Promise<void> {
    if (this.discarded) return;
    this.setStatus('saving', null, false);
    try {
      let saved: BillingAccountSummary;
      let ibanRefusal: CommandError | null = null;
      try {
        saved = await updateInvoiceInformation(this.accountId, request);
      } catch (e) {
        if (!(e instanceof CommandError && IBAN_REFUSALS.has(e.code) && 'iban' in request)) throw e;
        ibanRefusal = e;
        const { iban: _refused, ...rest } = request;
        saved = await updateInvoiceInformation(this.accountId, rest);
      }
      if (this.discarded) return;
      this.retryDelay = RETRY_DELAYS_MS.first;
      this.callbacks.onIbanRefused(ibanRefusal);
      this.callbacks.onSaved(saved);
      if (!this.pending) this.setStatus('idle', null, false);
    } catch (e) {
      if (this.discarded) return;
      const error = e instanceof CommandError ? e : null;
      if (!isRetryable(e)) {
        this.setStatus('error', error, false);
        return;
      }
      log.warn('saving the invoice data failed', e);
      // A newer change replaces what failed; otherwise the failed save waits for its next try.
      this.pending ??= request;
      this.setStatus('error', error, true);
      this.startTimer(this.retryDelay);
      this.retryDelay = Math.min(this.retryDelay * 2, RETRY_DELAYS_MS.max);
    }
  }

  private setStatus(status: AutosaveStatus, error: CommandError | null, retrying: boolean): void {
    this.status = status;
    this.callbacks.onStatus(status, error, retrying);
  }

  currentStatus(): AutosaveStatus {
    return this.status;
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
