import { useEffect, useState, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { useAutosaveStatus } from '../../core/autosave/useAutosave';
import { CommandError } from '../../core/invoke';
import { fieldRefusalsOf, fieldRefusalText } from '../../core/invoke/fieldErrors';
import { stripIban } from '../../core/utils/iban';
import { useAuthStore } from '../../core/session/authStore';
import { parseWholeNumberText } from '../../shared/format/numberText';
import { numberRefusalText } from '../../shared/forms/numberRefusalText';
import { SaveStateNotice } from '../../shared/forms/SaveStateNotice';
import { Spinner, WarningIcon } from '../../shared/icons';
import type { BillingAccountSummary, UpdateInvoiceInfoRequest } from './billingCommands';
import { billingFailureMessage } from './billingMessages';
import { BILLING_ACCOUNT_MISSING, useBillingStore } from './billingStore';
import { displayIban, IbanInput } from './IbanInput';
import { useInvoiceInfoAutosave } from './invoiceInfoAutosave';
import './billing.css';

export const BANK_ACCOUNT_NAME_MAX_LENGTH = 70;

type TextField =
  | 'name'
  | 'practiceName'
  | 'addressLine1'
  | 'addressLine2'
  | 'addressLine3'
  | 'psychotherapyMethod'
  | 'profession'
  | 'iban'
  | 'bankAccountName'
  | 'paymentDeadlineInDays'
  | 'email'
  | 'phone'
  | 'website'
  | 'invoiceHeading';

export type InvoiceDataValues = Record<TextField, string>;

export function initialInvoiceDataValues(a: BillingAccountSummary): InvoiceDataValues {
  return {
    name: a.invoiceName ?? '',
    practiceName: a.practiceName ?? '',
    addressLine1: a.addressLine1 ?? '',
    addressLine2: a.addressLine2 ?? '',
    addressLine3: a.addressLine3 ?? '',
    psychotherapyMethod: a.psychotherapyMethod ?? '',
    profession: a.profession ?? '',
    iban: displayIban(a.iban ?? ''),
    bankAccountName: a.bankAccountName ?? '',
    paymentDeadlineInDays: String(a.paymentDeadlineInDays),
    email: a.email ?? '',
    phone: a.phone ?? '',
    website: a.website ?? '',
    invoiceHeading: a.invoiceHeading ?? '',
  };
}

const orNull = (text: string) => (text.trim() === '' ? null : text);

/** Every field goes out; empty texts as null, the IBAN without blanks, the full name as first name. */
export function invoiceInfoRequest(v: InvoiceDataValues): UpdateInvoiceInfoRequest {
  const request: UpdateInvoiceInfoRequest = {
    firstName: orNull(v.name),
    lastName: null,
    practiceName: orNull(v.practiceName),
    addressLine1: orNull(v.addressLine1),
    addressLine2: orNull(v.addressLine2),
    addressLine3: orNull(v.addressLine3),
    psychotherapyMethod: orNull(v.psychotherapyMethod),
    profession: orNull(v.profession),
    iban: orNull(stripIban(v.iban)),
    bankAccountName: orNull(v.bankAccountName),
    email: orNull(v.email),
    phone: orNull(v.phone),
    website: orNull(v.website),
    invoiceHeading: orNull(v.invoiceHeading),
  };
  // A deadline that cannot be taken is marked at its field and not sent: the stored one stays.
  const days = parseWholeNumberText(v.paymentDeadlineInDays, PAYMENT_DEADLINE_RANGE);
  if (days.ok) request.paymentDeadlineInDays = days.value;
  return request;
}

export const PAYMENT_DEADLINE_RANGE = { min: 1, max: 9999 } as const;

/** Which field a refusal of the billing core belongs to. */
const REFUSAL_FIELDS: Record<string, TextField> = {
  PAYMENT_DEADLINE_INVALID: 'paymentDeadlineInDays',
  BANK_ACCOUNT_NAME_TOO_LONG: 'bankAccountName',
  IBAN_INVALID: 'iban',
  IBAN_ALREADY_IN_USE: 'iban',
};

/** The refused fields of a failed save, with the text each shows. */
export function refusedFields(error: unknown, t: Parameters<typeof fieldRefusalText>[0]): Partial<Record<TextField, string>> {
  if (!(error instanceof CommandError)) return {};
  const own = REFUSAL_FIELDS[error.code];
  if (own) return { [own]: billingFailureMessage(error, 'billing.autosave_failed') };
  const found: Partial<Record<TextField, string>> = {};
  for (const [wire, refusal] of Object.entries(fieldRefusalsOf(error))) {
    const field = (wire === 'firstName' ? 'name' : wire) as TextField;
    if (field in LABELS) found[field] = fieldRefusalText(t, refusal);
  }
  return found;
}

const LABELS: Record<TextField, string> = {
  name: 'billing.name',
  practiceName: 'billing.practice_name',
  addressLine1: 'billing.address_line_1',
  addressLine2: 'billing.address_line_2',
  addressLine3: 'billing.address_line_3',
  psychotherapyMethod: 'billing.psychotherapy_method',
  profession: 'billing.profession',
  iban: 'billing.iban',
  bankAccountName: 'billing.bank_account_name',
  paymentDeadlineInDays: 'billing.payment_deadline',
  email: 'billing.email',
  phone: 'billing.phone',
  website: 'billing.website',
  invoiceHeading: 'billing.invoice_heading',
};

/** The invoice data of the practice (Settings → Personal), saved without a save button. */
export function TherapistTab() {
  const { t } = useTranslation();
  const user = useAuthStore((s) => s.user);
  const account = useBillingStore((s) => s.account);
  const status = useBillingStore((s) => s.status);
  const error = useBillingStore((s) => s.error);
  const bootstrapError = useBillingStore((s) => s.bootstrapError);
  const loadDefaultAccount = useBillingStore((s) => s.loadDefaultAccount);
  const retryBootstrap = useBillingStore((s) => s.retryBootstrap);
  const userId = user?.id ?? null;

  useEffect(() => {
    if (userId) void loadDefaultAccount(userId);
  }, [userId, loadDefaultAccount]);

  if (account) return <InvoiceDataForm key={account.id} account={account} />;

  if (status === 'error' || bootstrapError) {
    const reason = bootstrapError ?? (error && error !== BILLING_ACCOUNT_MISSING ? error : null);
    return (
      <div className="billing-bootstrap-failed" role="alert">
        <h3>{t('billing.bootstrap_failed_title')}</h3>
        <p>{t('billing.bootstrap_failed_hint')}</p>
        {reason && <p className="billing-bootstrap-reason">{reason}</p>}
        <button
          type="button"
          className="button"
          disabled={!userId}
          onClick={() => userId && void retryBootstrap(userId, user?.country ?? 'AT')}
        >
          {t('billing.retry_bootstrap')}
        </button>
      </div>
    );
  }
  return (
    <div className="billing-loading" aria-busy="true">
      <Spinner />
    </div>
  );
}

function ReadinessWarning({ account }: { account: BillingAccountSummary }) {
  const { t } = useTranslation();
  const { readiness } = account;
  if (readiness.ready || readiness.missing.length === 0) return null;
  return (
    <div className="billing-readiness" role="status">
      <WarningIcon className="billing-readiness-icon" />
      <div>
        <p>{t('billing.readiness_incomplete')}</p>
        <ul>
          {readiness.details.map(({ field, reason }) => (
            <li key={field}>
              {t(`billing.missing_${field}`)}
              {reason === 'exampleValue' && <span className="billing-reason"> – {t('billing.reason_example_value')}</span>}
              {reason === 'invalid' && <span className="billing-reason"> – {t('billing.reason_invalid')}</span>}
            </li>
          ))}
        </ul>
        <p>{t('billing.readiness_placeholders')}</p>
      </div>
    </div>
  );
}

function InvoiceDataForm({ account }: { account: BillingAccountSummary }) {
  const { t } = useTranslation();
  const applySummary = useBillingStore((s) => s.applySummary);
  const [values, setValues] = useState<InvoiceDataValues>(() => initialInvoiceDataValues(account));
  const [ibanError, setIbanError] = useState<CommandError | null>(null);

  const autosave = useInvoiceInfoAutosave(account.id, { onSaved: applySummary, onIbanRefused: setIbanError });
  const saveStatus = useAutosaveStatus(autosave);

  const deadline = parseWholeNumberText(values.paymentDeadlineInDays, PAYMENT_DEADLINE_RANGE);
  const refused: Partial<Record<TextField, string>> = saveStatus.state === 'failed' ? refusedFields(saveStatus.error, t) : {};
  if (ibanError) refused.iban = billingFailureMessage(ibanError, 'billing.autosave_failed');
  if (!deadline.ok) refused.paymentDeadlineInDays = numberRefusalText(t, deadline.reason, PAYMENT_DEADLINE_RANGE);
  const failureReason =
    saveStatus.state === 'failed' && Object.keys(refusedFields(saveStatus.error, t)).length === 0
      ? billingFailureMessage(saveStatus.error, 'billing.autosave_failed')
      : null;

  function change(field: TextField, value: string) {
    const next = { ...values, [field]: value };
    setValues(next);
    autosave.change(invoiceInfoRequest(next));
  }

  const invalid = (name: TextField) =>
    refused[name] ? { 'aria-invalid': true as const, 'aria-describedby': `billing-${name}-error` } : {};

  const field = (name: TextField, input?: ReactNode) => (
    <div className={`field billing-field billing-field-${name}`}>
      <label htmlFor={`billing-${name}`}>{t(LABELS[name] as 'billing.name')}</label>
      {input ?? (
        <input
          id={`billing-${name}`}
          type="text"
          value={values[name]}
          {...invalid(name)}
          onChange={(e) => change(name, e.target.value)}
        />
      )}
      {refused[name] && (
        <p id={`billing-${name}-error`} className="billing-field-error field-error">
          {refused[name]}
        </p>
      )}
    </div>
  );

  return (
    <div className="billing-invoice-data">
      <ReadinessWarning account={account} />
      <SaveStateNotice state={saveStatus.state} reason={failureReason} onRetry={() => void autosave.flush()} />
      <div className="billing-grid">
        {field('name')}
        {field('practiceName')}
        {field('addressLine1')}
        {field('addressLine2')}
        {field('addressLine3')}
        {field('psychotherapyMethod')}
        {field('profession')}
        {field(
          'iban',
          <IbanInput id="billing-iban" value={values.iban} onChange={(value) => change('iban', value)} {...invalid('iban')} />,
        )}
        {field(
          'bankAccountName',
          <input
            id="billing-bankAccountName"
            type="text"
            maxLength={BANK_ACCOUNT_NAME_MAX_LENGTH}
            value={values.bankAccountName}
            {...invalid('bankAccountName')}
            onChange={(e) => change('bankAccountName', e.target.value)}
          />,
        )}
        {field(
          'paymentDeadlineInDays',
          <input
            id="billing-paymentDeadlineInDays"
            type="text"
            inputMode="numeric"
            autoComplete="off"
            value={values.paymentDeadlineInDays}
            {...invalid('paymentDeadlineInDays')}
            onChange={(e) => change('paymentDeadlineInDays', e.target.value)}
          />,
        )}
        {field(
          'email',
          <input id="billing-email" type="email" value={values.email} {...invalid('email')} onChange={(e) => change('email', e.target.value)} />,
        )}
        {field(
          'phone',
          <input id="billing-phone" type="tel" value={values.phone} {...invalid('phone')} onChange={(e) => change('phone', e.target.value)} />,
        )}
        {field(
          'website',
          <input id="billing-website" type="url" value={values.website} {...invalid('website')} onChange={(e) => change('website', e.target.value)} />,
        )}
        {field(
          'invoiceHeading',
          <input
            id="billing-invoiceHeading"
            type="text"
            placeholder="Rechnung"
            value={values.invoiceHeading}
            {...invalid('invoiceHeading')}
            onChange={(e) => change('invoiceHeading', e.target.value)}
          />,
        )}
      </div>
    </div>
  );
}
