import { invoke } from '../../core/invoke';

export type BillCodeDirection = 'income' | 'expense';
export type BillingAccountRequiredField = 'name' | 'address' | 'country' | 'paymentDeadline' | 'iban';
export type MissingReason = 'blank' | 'exampleValue' | 'invalid';

export interface BillingAccountReadiness {
  ready: boolean;
  missing: BillingAccountRequiredField[];
  details: { field: BillingAccountRequiredField; reason: MissingReason }[];
}

export interface BillCodeSequenceDto {
  year: number;
  direction: BillCodeDirection;
  counter: number;
  startOffset: number;
  active: boolean;
  nextCounter: number;
}

export interface BillCodeFormatDto {
  id: string;
  pattern: string;
  startNumber: number;
  active: boolean;
  sequences: BillCodeSequenceDto[];
}

/** The billing account as the core hands it out; the HelloCash token only masked. */
export interface BillingAccountSummary {
  id: string;
  userId: string;
  isDefault: boolean;
  displayName: string | null;
  resolvedDisplayName: string | null;
  practiceName: string | null;
  countryCode: string | null;
  defaultVatPercentage: number;
  allowedPercentages: number[];
  firstName: string | null;
  lastName: string | null;
  invoiceName: string | null;
  psychotherapyMethod: string | null;
  profession: string | null;
  iban: string | null;
  bankAccountName: string | null;
  paymentDeadlineInDays: number;
  addressLine1: string | null;
  addressLine2: string | null;
  addressLine3: string | null;
  email: string | null;
  phone: string | null;
  website: string | null;
  invoiceHeading: string | null;
  preferredExportFormat: string | null;
  hasInvoiceInfo: boolean;
  readiness: BillingAccountReadiness;
  activeFormat: BillCodeFormatDto | null;
  numberingYear: number;
  incomeNextCodePreview: string | null;
  incomeLastCode: string | null;
  expenseNextCodePreview: string | null;
  expenseLastCode: string | null;
  incomeStartOffset: number;
  expenseStartOffset: number;
  incomeNumberingLocked: boolean;
  expenseNumberingLocked: boolean;
  helloCashAuthString: string | null;
  helloCashAuthStringSet: boolean;
  helloCashActiveType: 'none' | 'hellocash' | null;
  helloCashTestMode: boolean;
}

/** Absent fields stay as they are; null clears a field. */
export interface UpdateInvoiceInfoRequest {
  firstName?: string | null;
  lastName?: string | null;
  displayName?: string | null;
  practiceName?: string | null;
  psychotherapyMethod?: string | null;
  profession?: string | null;
  iban?: string | null;
  bankAccountName?: string | null;
  paymentDeadlineInDays?: number | null;
  addressLine1?: string | null;
  addressLine2?: string | null;
  addressLine3?: string | null;
  email?: string | null;
  phone?: string | null;
  website?: string | null;
  invoiceHeading?: string | null;
  helloCashAuthString?: string | null;
  helloCashActiveType?: 'none' | 'hellocash' | null;
  helloCashTestMode?: boolean;
}

export interface UpdateTaxProfileRequest {
  countryCode: string;
  allowedPercentages?: number[];
}

const withAccount = (accountId: string | null | undefined) => (accountId ? { accountId } : {});

export const getDefaultBillingAccount = () => invoke<BillingAccountSummary | null>('billing.getDefaultBillingAccount');
/** Why the login could not set up the account; null when it could. */
export const getBootstrapFailure = () => invoke<string | null>('billing.getBootstrapFailure');
export const getBillingAccountById = (accountId: string) =>
  invoke<BillingAccountSummary | null>('billing.getBillingAccountById', { accountId });
export const bootstrapBillingAccount = (countryCode: string) =>
  invoke<{ accountId: string }>('billing.bootstrapBillingAccount', { countryCode });
export const updateInvoiceInformation = (accountId: string | null, request: UpdateInvoiceInfoRequest) =>
  invoke<BillingAccountSummary>('billing.updateInvoiceInformation', { ...request, ...withAccount(accountId) });
export const updateTaxProfile = (accountId: string | null, request: UpdateTaxProfileRequest) =>
  invoke<BillingAccountSummary>('billing.updateTaxProfile', { ...request, ...withAccount(accountId) });
export const deactivateBillingAccount = (accountId: string) =>
  invoke<null>('billing.deactivateBillingAccount', { accountId });
/** `date`: whole seconds since the epoch; the next code of that day's year. */
export const peekNextBillCode = (accountId: string | null, direction: BillCodeDirection, date?: number) =>
  invoke<{ code: string }>('billing.peekNextBillCode', { direction, date, ...withAccount(accountId) });
export const setBillCodeStartOffset = (accountId: string | null, direction: BillCodeDirection, startOffset: number) =>
  invoke<BillingAccountSummary>('billing.setBillCodeStartOffset', { direction, startOffset, ...withAccount(accountId) });
