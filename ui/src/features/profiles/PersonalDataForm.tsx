import { useEffect, useLayoutEffect, useRef, useState, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { useAutosaveStatus } from '../../core/autosave/useAutosave';
import { CommandError } from '../../core/invoke';
import { fieldRefusalsOf, fieldRefusalText } from '../../core/invoke/fieldErrors';
import { parseWholeNumberText } from '../../shared/format/numberText';
import { DateInput } from '../../shared/forms/DateInput';
import { numberRefusalText } from '../../shared/forms/numberRefusalText';
import { SaveStateNotice } from '../../shared/forms/SaveStateNotice';
import { SelectMenu } from '../../shared/select/SelectMenu';
import { snackbar } from '../../shared/toasts/snackbar';
import { FieldMenu } from './FieldMenu';
import { usePersonalDataAutosave } from './personalDataAutosave';
import {
  dayInputValue,
  GENDERS,
  type CustomFieldEntry,
  type Gender,
  type OrderedFieldsData,
  type PredefinedProfileField,
  type Profile,
  type ProfileChange,
  type ProfileTextField,
} from './profileCommands';
import { profileFailureMessage } from './profileMessages';
import { orderedFieldsWith } from './orderedFieldsWith';
import { useProfileDetailStore } from './profileDetailStore';
import { PREDEFINED_FIELD_LABELS } from './profileFields';
import './profileForms.css';

type Values = Record<ProfileTextField | 'birthDate' | 'gender' | 'profileNumber', string>;

function initialValues(p: Profile): Values {
  return {
    firstName: p.firstName,
    lastName: p.lastName,
    codeName: p.codeName,
    insuranceNumber: p.insuranceNumber ?? '',
    phoneNumber: p.phoneNumber ?? '',
    email: p.email ?? '',
    addressLine1: p.addressLine1 ?? '',
    addressLine2: p.addressLine2 ?? '',
    addressLine3: p.addressLine3 ?? '',
    middleName: p.middleName ?? '',
    company: p.company ?? '',
    positionInCompany: p.positionInCompany ?? '',
    title: p.title ?? '',
    postNominalTitle: p.postNominalTitle ?? '',
    healthInsurance: p.healthInsurance ?? '',
    generalPractitioner: p.generalPractitioner ?? '',
    notes: p.notes ?? '',
    birthDate: dayInputValue(p.birthDate),
    gender: p.gender ?? '',
    profileNumber: p.profileNumber === null ? '' : String(p.profileNumber),
  };
}

const REQUIRED = new Set<keyof Values>(['firstName', 'lastName', 'codeName']);

/** The core would quietly drop what is not a whole number; the form refuses it at the field. */
const PROFILE_NUMBER_RANGE = { min: 0, max: 999_999_999 } as const;

const FIELD_LABELS: Record<Exclude<keyof Values, PredefinedProfileField>, string> = {
  firstName: 'profiles.first_name',
  lastName: 'profiles.last_name',
  codeName: 'profiles.code_name',
  insuranceNumber: 'profiles.insurance_number',
  birthDate: 'profiles.birth_date',
  gender: 'profiles.gender',
  phoneNumber: 'profiles.phone_number',
  email: 'profiles.email',
  addressLine1: 'profiles.address',
  addressLine2: 'profiles.zip_code',
  addressLine3: 'profiles.city',
  notes: 'profiles.notes',
};

function labelKey(field: keyof Values): string {
  return field in FIELD_LABELS ? FIELD_LABELS[field as keyof typeof FIELD_LABELS] : PREDEFINED_FIELD_LABELS[field as PredefinedProfileField];
}

/**
 * The client's personal data, saved 700 ms after the last change. The form is keyed by the
 * profile: another profile brings a fresh form, and the old one saves what was pending first.
 */
export function PersonalDataForm({ profile }: { profile: Profile }) {
  const { t } = useTranslation();
  const setProfile = useProfileDetailStore((s) => s.setProfile);
  const [values, setValues] = useState<Values>(() => initialValues(profile));
  const [ordered, setOrdered] = useState<OrderedFieldsData>(profile.orderedFields);
  const [custom, setCustom] = useState<CustomFieldEntry[]>(profile.customFields);
  // The last values the core confirmed: an emptied required field falls back to them.
  const stored = useRef(profile);
  // Why the stored code name differs from the one asked for.
  const [codeNameNotice, setCodeNameNotice] = useState<{ requested: string | null; stored: string } | null>(null);
  const fieldMenuButton = useRef<HTMLButtonElement>(null);
  // The field set as it is now, for an undo that comes after later changes.
  const fieldSet = useRef({ ordered, custom, values });
  useLayoutEffect(() => {
    fieldSet.current = { ordered, custom, values };
  });
  // A field just added (or brought back) takes the focus once it is drawn.
  const [focusField, setFocusField] = useState<string | null>(null);
  useEffect(() => {
    if (focusField === null) return;
    document.getElementById(focusField)?.focus();
    setFocusField(null);
  }, [focusField]);

  const autosave = usePersonalDataAutosave(profile.id, {
    onSaved({ profile: saved, sentCodeName, touchedCodeName, codeNameAdjusted }) {
      const known = sentCodeName ?? stored.current.codeName;
      stored.current = saved;
      // The field shows the stored code name, unless another one was typed after this save went out.
      setValues((v) => (v.codeName.trim() !== known.trim() || v.codeName.trim() === saved.codeName ? v : { ...v, codeName: saved.codeName }));
      if (codeNameAdjusted) setCodeNameNotice({ requested: sentCodeName?.trim() ?? null, stored: saved.codeName });
      else if (touchedCodeName) setCodeNameNotice(null);
      setProfile(saved);
    },
    onFailed(error) {
      // A refused value is marked at its field; other failures also get a notice.
      if (Object.keys(fieldRefusalsOf(error)).length === 0) snackbar.error(profileFailureMessage(t, error));
    },
  });
  const saveStatus = useAutosaveStatus(autosave);
  const refused = saveStatus.state === 'failed' ? fieldRefusalsOf(saveStatus.error) : {};
  const failureReason =
    saveStatus.state === 'failed' && Object.keys(refused).length === 0 && saveStatus.error instanceof CommandError
      ? profileFailureMessage(t, saveStatus.error)
      : null;
  const profileNumber = parseWholeNumberText(values.profileNumber, PROFILE_NUMBER_RANGE);
  const profileNumberRefused = values.profileNumber.trim() !== '' && !profileNumber.ok;

  function change(field: keyof Values, value: string) {
    if (field === 'codeName') setCodeNameNotice(null);
    setValues((v) => ({ ...v, [field]: value }));
    if (field === 'profileNumber') {
      const parsed = parseWholeNumberText(value, PROFILE_NUMBER_RANGE);
      // An emptied number clears it; a text that is no whole number is not sent at all.
      if (value.trim() !== '' && !parsed.ok) return;
      autosave.change({ profileNumber: value.trim() === '' ? null : value.trim() });
      return;
    }
    autosave.change({ [field]: value } as ProfileChange);
  }

  function revertIfEmpty(field: keyof Values) {
    if (!REQUIRED.has(field) || values[field].trim() !== '') return;
    const fallback = stored.current[field as 'firstName' | 'lastName' | 'codeName'];
    setValues((v) => ({ ...v, [field]: fallback }));
  }

  /** Field-set changes (adding or removing fields) are written at once. */
  function saveStructure(change: ProfileChange) {
    autosave.change(change);
    void autosave.flush();
  }

  function addPredefined(field: PredefinedProfileField, value = '') {
    const current = fieldSet.current.ordered;
    if (current.personal.includes(field)) return;
    const next = orderedFieldsWith(profile.id, { personal: [...current.personal, field] }, current);
    setOrdered(next);
    setValues((v) => ({ ...v, [field]: value }));
    saveStructure(value === '' ? { orderedFields: next } : ({ orderedFields: next, [field]: value } as ProfileChange));
    setFocusField(`profile-${field}`);
  }

  /** A removed field and its content can be brought back from the notice. */
  function offerUndo(label: string, undo: () => void) {
    const id = snackbar.info(t('profiles.field_removed', { label }), {
      action: {
        label: t('common.undo'),
        onClick: () => {
          snackbar.dismiss(id);
          undo();
        },
      },
    });
  }

  function removePredefined(field: PredefinedProfileField) {
    const before = fieldSet.current.values[field];
    const next = orderedFieldsWith(profile.id, { personal: ordered.personal.filter((f) => f !== field) }, ordered);
    setOrdered(next);
    // The field's value goes with it, also one typed a moment ago and not saved yet.
    setValues((v) => ({ ...v, [field]: '' }));
    saveStructure({ orderedFields: next, [field]: null });
    fieldMenuButton.current?.focus();
    offerUndo(t(PREDEFINED_FIELD_LABELS[field] as 'profiles.company'), () => addPredefined(field, before));
  }

  function addCustom(label: string) {
    const key = `custom_${Date.now()}`;
    const next = [...custom, { key, label, value: '' }];
    setCustom(next);
    saveStructure({ customFields: next });
    setFocusField(`profile-${key}`);
  }

  function removeCustom(key: string) {
    const index = custom.findIndex((f) => f.key === key);
    const removed = custom[index];
    if (!removed) return;
    const next = custom.filter((f) => f.key !== key);
    setCustom(next);
    saveStructure({ customFields: next });
    fieldMenuButton.current?.focus();
    offerUndo(removed.label, () => {
      const now = fieldSet.current.custom;
      if (now.some((f) => f.key === key)) return;
      const back = [...now.slice(0, index), removed, ...now.slice(index)];
      setCustom(back);
      saveStructure({ customFields: back });
      setFocusField(`profile-${key}`);
    });
  }

  function changeCustom(key: string, value: string) {
    const next = custom.map((f) => (f.key === key ? { ...f, value } : f));
    setCustom(next);
    autosave.change({ customFields: next });
  }

  const input = (field: keyof Values, extra: { type?: string; inputMode?: 'numeric' | 'email' | 'tel'; note?: string | null } = {}) => {
    const id = `profile-${field}`;
    const missing = REQUIRED.has(field) && values[field].trim() === '';
    const error = missing
      ? t('common.field_required')
      : field === 'profileNumber' && profileNumberRefused && !profileNumber.ok
        ? numberRefusalText(t, profileNumber.reason, PROFILE_NUMBER_RANGE)
        : refused[field]
          ? fieldRefusalText(t, refused[field])
          : undefined;
    return (
      <Field key={field} id={id} label={t(labelKey(field) as 'profiles.first_name')} error={error} note={extra.note ?? undefined}>
        <input
          id={id}
          className="pf-input"
          type={extra.type ?? 'text'}
          inputMode={extra.inputMode}
          value={values[field]}
          aria-invalid={error ? true : undefined}
          aria-describedby={[error && `${id}-error`, extra.note && `${id}-note`].filter(Boolean).join(' ') || undefined}
          aria-required={REQUIRED.has(field) || undefined}
          onChange={(e) => change(field, e.target.value)}
          onBlur={() => revertIfEmpty(field)}
        />
      </Field>
    );
  };

  const shownOptional = ordered.personal.filter((f): f is PredefinedProfileField => f in PREDEFINED_FIELD_LABELS);

  return (
    <section className="personal-data" aria-labelledby="personal-data-title">
      <div className="pf-section-head">
        <h2 id="personal-data-title" className="pf-section-title">
          {t('profiles.personal_data')}
        </h2>
        <SaveStateNotice state={saveStatus.state} reason={failureReason} onRetry={() => void autosave.flush()} />
      </div>
      <div className="pf-grid">
        {input('firstName')}
        {input('lastName')}
        {input('codeName', {
          note: codeNameNotice
            ? codeNameNotice.requested
              ? t('profiles.code_name_adjusted', codeNameNotice as { requested: string; stored: string })
              : t('profiles.code_name_adjusted_generated', { stored: codeNameNotice.stored })
            : null,
        })}
        {input('insuranceNumber')}
        <Field id="profile-birthDate" label={t('profiles.birth_date')}>
          <DateInput id="profile-birthDate" className="pf-input" value={values.birthDate} onChange={(iso) => change('birthDate', iso)} />
        </Field>
        <Field id="profile-gender" label={t('profiles.gender')}>
          <SelectMenu
            id="profile-gender"
            labelledBy="profile-gender-label"
            value={values.gender}
            options={[{ value: '', label: '—' }, ...GENDERS.map((g: Gender) => ({ value: g, label: t(`profiles.gender_${g}`) }))]}
            onChange={(gender) => change('gender', gender)}
          />
        </Field>
        {input('phoneNumber', { type: 'tel', inputMode: 'tel' })}
        {input('email', { type: 'email', inputMode: 'email' })}
      </div>
      <div className="pf-grid pf-grid-address">
        <div className="pf-span">{input('addressLine1')}</div>
        {input('addressLine2')}
        {input('addressLine3')}
      </div>
      {(shownOptional.length > 0 || custom.length > 0) && (
        <div className="pf-grid">
          {shownOptional.map((field) => (
            <Removable key={field} label={t(PREDEFINED_FIELD_LABELS[field] as 'profiles.company')} onRemove={() => removePredefined(field)}>
              {input(field, field === 'profileNumber' ? { inputMode: 'numeric' } : {})}
            </Removable>
          ))}
          {custom.map((f) => (
            <Removable key={f.key} label={f.label} onRemove={() => removeCustom(f.key)}>
              <Field id={`profile-${f.key}`} label={f.label}>
                <input
                  id={`profile-${f.key}`}
                  className="pf-input"
                  value={f.value}
                  onChange={(e) => changeCustom(f.key, e.target.value)}
                />
              </Field>
            </Removable>
          ))}
        </div>
      )}
      <FieldMenu shown={shownOptional} buttonRef={fieldMenuButton} onAddPredefined={(f) => addPredefined(f)} onAddCustom={addCustom} />
      <Field id="profile-notes" label={t('profiles.notes')}>
        <textarea id="profile-notes" className="pf-input pf-notes" rows={5} value={values.notes} onChange={(e) => change('notes', e.target.value)} />
      </Field>
    </section>
  );
}

function Field({ id, label, error, note, children }: { id: string; label: string; error?: string; note?: string; children: ReactNode }) {
  return (
    <div className="pf-field">
      <label htmlFor={id} id={`${id}-label`} className="pf-label">
        {label}
      </label>
      {children}
      {note && (
        <p id={`${id}-note`} className="pf-note" role="status">
          {note}
        </p>
      )}
      {error && (
        <p id={`${id}-error`} className="pf-error" role="alert">
          {error}
        </p>
      )}
    </div>
  );
}

function Removable({ label, onRemove, children }: { label: string; onRemove: () => void; children: ReactNode }) {
  const { t } = useTranslation();
  return (
    <div className="pf-removable">
      {children}
      <button type="button" className="pf-remove" aria-label={t('profiles.remove_field', { label })} title={t('profiles.remove_field', { label })} onClick={onRemove}>
        ×
      </button>
    </div>
  );
}
