import type { AutosaveOptions } from '../../core/autosave/autosave';
import { useAutosave } from '../../core/autosave/useAutosave';
import { CommandError } from '../../core/invoke';
import { updateInvoiceInformation, type BillingAccountSummary, type UpdateInvoiceInfoRequest } from './billingCommands';

export const INVOICE_INFO_AUTOSAVE_DELAY_MS = 1000;

/** The core refuses the IBAN alone; the other fields of the same save are sent again without it. */
const IBAN_REFUSALS = new Set(['IBAN_INVALID', 'IBAN_ALREADY_IN_USE']);

interface InvoiceInfoSaved {
  summary: BillingAccountSummary;
  ibanRefusal: CommandError | null;
}

export interface InvoiceInfoCallbacks {
  onSaved(summary: BillingAccountSummary): void;
  /** The IBAN was refused (the rest was saved); null when a later save took it. */
  onIbanRefused(error: CommandError | null): void;
}

async function saveInvoiceInfo(accountId: string, request: UpdateInvoiceInfoRequest): Promise<InvoiceInfoSaved> {
  try {
    return { summary: await updateInvoiceInformation(accountId, request), ibanRefusal: null };
  } catch (e) {
    if (!(e instanceof CommandError && IBAN_REFUSALS.has(e.code) && 'iban' in request)) throw e;
    const { iban: _refused, ...rest } = request;
    return { summary: await updateInvoiceInformation(accountId, rest), ibanRefusal: e };
  }
}

/**
 * The invoice-data form's save, 1 s after the last change. Each change carries the whole
 * form, so the newest one replaces what waits (an emptied deadline stays left out).
 */
export function invoiceInfoAutosaveOptions(callbacks: InvoiceInfoCallbacks): AutosaveOptions<UpdateInvoiceInfoRequest, InvoiceInfoSaved> {
  return {
    delayMs: INVOICE_INFO_AUTOSAVE_DELAY_MS,
    save: saveInvoiceInfo,
    merge: (_older, newer) => newer,
    onSaved({ summary, ibanRefusal }) {
      callbacks.onIbanRefused(ibanRefusal);
      callbacks.onSaved(summary);
    },
  };
}

export function useInvoiceInfoAutosave(accountId: string, callbacks: InvoiceInfoCallbacks) {
  return useAutosave(accountId, invoiceInfoAutosaveOptions(callbacks));
}
