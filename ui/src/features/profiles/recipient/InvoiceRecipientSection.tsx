import { useEffect, useId, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useAutosave, useAutosaveStatus } from '../../../core/autosave/useAutosave';
import { ConfirmDialog } from '../../../shared/dialog/ConfirmDialog';
import { DateInput } from '../../../shared/forms/DateInput';
import { SaveStateNotice } from '../../../shared/forms/SaveStateNotice';
import { snackbar } from '../../../shared/toasts/snackbar';
import { FieldMenu } from '../FieldMenu';
import type { CustomFieldEntry, Profile } from '../profileCommands';
import { orderedFieldsWith } from '../orderedFieldsWith';
import { useProfileDetailStore } from '../profileDetailStore';
import './recipient.css';
import {
  deleteInvoiceRecipient,
  RECIPIENT_OPTIONAL_FIELDS,
  RECIPIENT_TEXT_FIELDS,
  updateInvoiceRecipient,
  type RecipientChange,
  type RecipientOptionalField,
  type RecipientTextField,
} from './recipientCommands';

export const RECIPIENT_SAVE_DELAY_MS = 700;

const OPTIONAL_LABELS: Record<RecipientOptionalField, string> = {
  middleName: 'profiles.middle_name',
  insuranceNumber: 'profiles.insurance_number',
  company: 'profiles.company',
  positionInCompany: 'profiles.position_in_company',
  title: 'profiles.title',
  postNominalTitle: 'profiles.post_nominal_title',
  healthInsurance: 'profiles.health_insurance',
  generalPractitioner: 'profiles.general_practitioner',
};

const LABELS: Record<RecipientTextField | 'birthDate', string> = {
  firstName: 'profiles.first_name',
  lastName: 'profiles.last_name',
  addressLine1: 'profiles.street_house',
  addressLine2: 'profiles.zip_code',
  addressLine3: 'profiles.city',
  phoneNumber: 'profiles.phone_number',
  email: 'profiles.email',
  birthDate: 'profiles.birth_date',
};

type Field = RecipientTextField | RecipientOptionalField;
/** A recipient change, and the optional fields shown when that set changed. */
type SectionChange = RecipientChange & { shown?: RecipientOptionalField[] };
type Values = Record<Field, string> & { birthDate: string };

const text = (stored: Record<string, unknown> | null, key: string) => (typeof stored?.[key] === 'string' ? (stored[key] as string) : '');

function valuesOf(stored: Record<string, unknown> | null): Values {
  const values = Object.fromEntries([...RECIPIENT_TEXT_FIELDS, ...RECIPIENT_OPTIONAL_FIELDS].map((f) => [f, text(stored, f)])) as Record<Field, string>;
  // Stored as ISO-8601 text of 00:00 UTC.
  return { ...values, birthDate: text(stored, 'birthDate').slice(0, 10) };
}

/** The stored custom fields; what is not a list of entries reads as none. */
function customFieldsOf(stored: Record<string, unknown> | null): CustomFieldEntry[] {
  try {
    const parsed: unknown = JSON.parse(text(stored, 'customFields') || '[]');
    if (!Array.isArray(parsed)) return [];
    return parsed.filter(
      (e): e is CustomFieldEntry => typeof e === 'object' && e !== null && typeof e.key === 'string' && typeof e.label === 'string' && typeof e.value === 'string',
    );
  } catch {
    return [];
  }
}

const daySeconds = (iso: string) => Date.UTC(Number(iso.slice(0, 4)), Number(iso.slice(5, 7)) - 1, Number(iso.slice(8, 10))) / 1000;

/**
 * A third person who receives the client's invoices (a parent, a guardian). Each field is
 * written 700 ms after the last keystroke, only the fields changed, in the order typed.
 */
export function InvoiceRecipientSection({ profile }: { profile: Profile }) {
  const { t } = useTranslation();
  const setProfile = useProfileDetailStore((s) => s.setProfile);
  const ids = useId();
  const stored = profile.invoiceRecipient;
  const [open, setOpen] = useState(false);
  const [values, setValues] = useState<Values>(() => valuesOf(stored));
  const [active, setActive] = useState(stored?.isActive === true);
  const [exists, setExists] = useState(stored !== null);
  // Optional fields show when they were added from the menu (kept with the profile) or hold a value.
  const [shownOptional, setShownOptional] = useState<RecipientOptionalField[]>(() =>
    RECIPIENT_OPTIONAL_FIELDS.filter((f) => profile.orderedFields.invoice.includes(f) || text(stored, f).trim() !== ''),
  );
  const [custom, setCustom] = useState<CustomFieldEntry[]>(() => customFieldsOf(stored));
  const [focusField, setFocusField] = useState<string | null>(null);
  const fieldMenuButton = useRef<HTMLButtonElement>(null);
  const [confirming, setConfirming] = useState(false);
  useEffect(() => {
    if (focusField === null) return;
    document.getElementById(focusField)?.focus();
    setFocusField(null);
  }, [focusField]);
  const [busy, setBusy] = useState(false);

  const autosave = useAutosave<SectionChange, Profile>(profile.id, {
    delayMs: RECIPIENT_SAVE_DELAY_MS,
    save: async (id, { shown, ...change }) => {
      const orderedFields = shown ? orderedFieldsWith(id, { invoice: shown }, profile.orderedFields) : undefined;
      const { codeNameAdjusted: _ignored, ...saved } = await updateInvoiceRecipient(id, change, orderedFields);
      return saved;
    },
    onSaved: (saved) => setProfile(saved),
  });
  const status = useAutosaveStatus(autosave);

  function changeCustom(next: CustomFieldEntry[]) {
    setCustom(next);
    autosave.change({ customFields: JSON.stringify(next) });
  }

  /** Adding or removing a field is written at once, so it stays after a reload. */
  function changeShown(next: RecipientOptionalField[]) {
    setShownOptional(next);
    autosave.change({ shown: next });
    void autosave.flush();
  }

  function removeOptional(field: RecipientOptionalField) {
    change(field, '');
    changeShown(shownOptional.filter((f) => f !== field));
    fieldMenuButton.current?.focus();
  }

  function change(field: Field | 'birthDate', value: string) {
    setValues((v) => ({ ...v, [field]: value }));
    if (field === 'birthDate') autosave.change({ birthDate: value === '' ? null : daySeconds(value) });
    else autosave.change({ [field]: value.trim() === '' ? null : value });
  }

  function toggle(next: boolean) {
    setActive(next);
    setExists(true);
    if (next) setOpen(true);
    autosave.change({ isActive: next });
    void autosave.flush();
  }

  async function remove() {
    setBusy(true);
    try {
      autosave.discard();
      await deleteInvoiceRecipient(profile.id);
      setValues(valuesOf(null));
      setShownOptional([]);
      setCustom([]);
      setActive(false);
      setExists(false);
      setConfirming(false);
      snackbar.success(t('profiles.invoice_recipient_removed'));
      void useProfileDetailStore.getState().load(profile.id);
    } catch {
      snackbar.error(t('profiles.clinical_delete_failed'));
    } finally {
      setBusy(false);
    }
  }

  const name = [values.firstName, values.lastName].filter((x) => x.trim()).join(' ');
  const bodyId = `${ids}-body`;

  return (
    <section className="rcp-section" aria-labelledby={`${ids}-title`}>
      <div className="pf-section-head">
        <button type="button" className="rcp-toggle" aria-expanded={open} aria-controls={bodyId} onClick={() => setOpen((o) => !o)}>
          <span aria-hidden="true">{open ? '▾' : '▸'}</span>
          <span>
            <span id={`${ids}-title`} className="pf-section-title">
              {t('profiles.invoice_recipient')}
            </span>
            {!open && <span className="rcp-summary">{name || t('profiles.invoice_recipient_info')}</span>}
          </span>
        </button>
        <span className="rcp-head-right">
          <SaveStateNotice state={status.state} onRetry={() => void autosave.flush()} />
          <label className="clin-check">
            <input type="checkbox" role="switch" checked={active} onChange={(e) => toggle(e.target.checked)} />
            {t('profiles.invoice_recipient_active')}
          </label>
        </span>
      </div>
      {open && (
        <div id={bodyId}>
          {!active && <p className="rcp-hint">{t('profiles.invoice_recipient_inactive_hint')}</p>}
          <div className="pf-grid">
            {RECIPIENT_TEXT_FIELDS.map((field) => (
              <div key={field} className={field === 'email' || field === 'addressLine1' ? 'pf-field pf-span' : 'pf-field'}>
                <label className="pf-label" htmlFor={`${ids}-${field}`}>
                  {t(LABELS[field] as 'profiles.first_name')}
                </label>
                <input
                  id={`${ids}-${field}`}
                  className="pf-input"
                  value={values[field]}
                  disabled={!active}
                  maxLength={500}
                  type={field === 'email' ? 'email' : field === 'phoneNumber' ? 'tel' : 'text'}
                  onChange={(e) => change(field, e.target.value)}
                />
              </div>
            ))}
            <div className="pf-field">
              <label className="pf-label" htmlFor={`${ids}-birthDate`}>
                {t(LABELS.birthDate as 'profiles.birth_date')}
              </label>
              <DateInput id={`${ids}-birthDate`} className="pf-input" value={values.birthDate} disabled={!active} onChange={(d) => change('birthDate', d)} />
            </div>
            {RECIPIENT_OPTIONAL_FIELDS.filter((f) => shownOptional.includes(f)).map((field) => (
              <div key={field} className="pf-field pf-removable">
                <label className="pf-label" htmlFor={`${ids}-${field}`}>
                  {t(OPTIONAL_LABELS[field] as 'profiles.company')}
                </label>
                <button
                  type="button"
                  className="pf-remove"
                  disabled={!active}
                  aria-label={t('profiles.remove_field', { label: t(OPTIONAL_LABELS[field] as 'profiles.company') })}
                  onClick={() => removeOptional(field)}
                >
                  ×
                </button>
                <input
                  id={`${ids}-${field}`}
                  className="pf-input"
                  value={values[field]}
                  disabled={!active}
                  maxLength={500}
                  onChange={(e) => change(field, e.target.value)}
                />
              </div>
            ))}
            {custom.map((entry) => (
              <div key={entry.key} className="pf-field pf-removable">
                <label className="pf-label" htmlFor={`${ids}-${entry.key}`}>
                  {entry.label}
                </label>
                <button
                  type="button"
                  className="pf-remove"
                  disabled={!active}
                  aria-label={t('profiles.remove_field', { label: entry.label })}
                  onClick={() => {
                    changeCustom(custom.filter((c) => c.key !== entry.key));
                    fieldMenuButton.current?.focus();
                  }}
                >
                  ×
                </button>
                <input
                  id={`${ids}-${entry.key}`}
                  className="pf-input"
                  value={entry.value}
                  disabled={!active}
                  maxLength={500}
                  onChange={(e) => changeCustom(custom.map((c) => (c.key === entry.key ? { ...c, value: e.target.value } : c)))}
                />
              </div>
            ))}
          </div>
          {active && (
            <FieldMenu<RecipientOptionalField>
              shown={shownOptional}
              buttonRef={fieldMenuButton}
              fields={RECIPIENT_OPTIONAL_FIELDS}
              labels={OPTIONAL_LABELS}
              onAddPredefined={(field) => {
                if (!shownOptional.includes(field)) changeShown([...shownOptional, field]);
                setFocusField(`${ids}-${field}`);
              }}
              onAddCustom={(label) => {
                const key = `custom_${Date.now()}`;
                changeCustom([...custom, { key, label, value: '' }]);
                setFocusField(`${ids}-${key}`);
              }}
            />
          )}
          {exists && (
            <button type="button" className="link-button clin-delete" onClick={() => setConfirming(true)}>
              {t('profiles.remove_invoice_recipient')}
            </button>
          )}
        </div>
      )}
      {confirming && (
        <ConfirmDialog
          title={t('profiles.remove_invoice_recipient')}
          message={t('profiles.confirm_remove_invoice_recipient')}
          confirmLabel={t('common.remove')}
          busy={busy}
          onCancel={() => setConfirming(false)}
          onConfirm={() => void remove()}
        />
      )}
    </section>
  );
}
