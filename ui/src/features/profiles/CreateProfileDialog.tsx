import { useEffect, useRef, useState, type FormEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { createLogger } from '../../core/logging/logger';
import { useFeatureToggles } from '../../core/settings/featureToggles';
import { Dialog } from '../../shared/dialog/Dialog';
import { AvatarPicker } from './AvatarPicker';
import { snackbar } from '../../shared/toasts/snackbar';
import { generateCodeName, hasProfileWithName, updateProfile } from './profileCommands';
import { useProfileListStore } from './profileListStore';
import { profileFailureMessage } from './profileMessages';
import './CreateProfileDialog.css';
import './profileForms.css';

const log = createLogger('create-profile-dialog');
const FOCUS_DELAY_MS = 50;
const DUPLICATE_CHECK_DELAY_MS = 250;

type Field = 'firstName' | 'lastName' | 'codeName';

interface CreateProfileDialogProps {
  onClose(): void;
  onCreated(profileId: string): void;
}

/**
 * A new client: names, a code name that follows the names until it is typed into, an optional
 * birth date (to tell clients of the same name apart), status and avatar.
 */
export function CreateProfileDialog({ onClose, onCreated }: CreateProfileDialogProps) {
  const { t } = useTranslation();
  const { profileAvatarsEnabled } = useFeatureToggles();
  const createProfile = useProfileListStore((s) => s.createProfile);
  const [values, setValues] = useState<Record<Field, string>>({ firstName: '', lastName: '', codeName: '' });
  const [left, setLeft] = useState<Record<Field, boolean>>({ firstName: false, lastName: false, codeName: false });
  // Read when an answer arrives, too: a suggestion never overwrites what was typed meanwhile.
  const codeNameTyped = useRef(false);
  const [active, setActive] = useState(true);
  const [avatar, setAvatar] = useState<string | null>(null);
  // "YYYY-MM-DD" or empty; an unfinished date in the field is refused there.
  const [birthDate, setBirthDate] = useState('');
  const [birthDateBad, setBirthDateBad] = useState(false);
  const [duplicate, setDuplicate] = useState(false);
  const [saving, setSaving] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const firstNameInput = useRef<HTMLInputElement>(null);
  const sequence = useRef(0);

  useEffect(() => {
    const timer = setTimeout(() => firstNameInput.current?.focus(), FOCUS_DELAY_MS);
    return () => clearTimeout(timer);
  }, []);

  // The suggestion and the duplicate warning come from the core; an older answer never overwrites a newer one.
  useEffect(() => {
    const current = ++sequence.current;
    const { firstName, lastName } = values;
    if (!codeNameTyped.current) {
      generateCodeName(firstName, lastName)
        .then((code) => {
          if (current === sequence.current && !codeNameTyped.current) setValues((v) => ({ ...v, codeName: code }));
        })
        .catch((e: unknown) => log.warn('code name suggestion failed', e));
    }
    if (firstName.trim() === '' && lastName.trim() === '') {
      setDuplicate(false);
      return;
    }
    const timer = setTimeout(() => {
      hasProfileWithName(firstName, lastName)
        .then((exists) => {
          if (current === sequence.current) setDuplicate(exists);
        })
        .catch((e: unknown) => log.warn('duplicate check failed', e));
    }, DUPLICATE_CHECK_DELAY_MS);
    return () => clearTimeout(timer);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [values.firstName, values.lastName]);

  function change(field: Field, value: string) {
    if (field === 'codeName') codeNameTyped.current = true;
    setValues((v) => ({ ...v, [field]: value }));
  }

  const blank = (field: Field) => values[field].trim() === '';
  const incomplete = blank('firstName') || blank('lastName') || blank('codeName');

  async function submit(e: FormEvent) {
    e.preventDefault();
    if (saving || incomplete || birthDateBad) return;
    setSaving(true);
    setFailure(null);
    const profile = await createProfile({
      firstName: values.firstName.trim(),
      lastName: values.lastName.trim(),
      codeName: values.codeName.trim(),
      avatarPath: profileAvatarsEnabled ? avatar : null,
      isActive: active,
    });
    // The core creates without a birth date: it follows at once, in the same step.
    if (profile && birthDate !== '') {
      try {
        await updateProfile(profile.id, { birthDate });
      } catch (e) {
        log.warn('birth date after create failed', e);
        snackbar.error(t('profiles.birth_date_not_saved'));
      }
    }
    setSaving(false);
    if (profile) {
      // The core adds a number to a code name that is taken; say so, the header shows the result.
      const requested = values.codeName.trim();
      if (profile.codeName !== requested) snackbar.info(t('profiles.code_name_adjusted', { requested, stored: profile.codeName }));
      onCreated(profile.id);
    } else {
      setFailure(profileFailureMessage(t, useProfileListStore.getState().error));
    }
  }

  const input = (field: Field, label: string) => {
    const id = `create-profile-${field}`;
    const showRequired = left[field] && blank(field);
    return (
      <div className="pf-field">
        <label className="pf-label" htmlFor={id}>
          {label}
        </label>
        <input
          id={id}
          ref={field === 'firstName' ? firstNameInput : undefined}
          className="pf-input"
          value={values[field]}
          required
          aria-invalid={showRequired || undefined}
          onChange={(e) => change(field, e.target.value)}
          onBlur={() => setLeft((l) => ({ ...l, [field]: true }))}
        />
        {showRequired && <p className="pf-error">{t('common.field_required')}</p>}
      </div>
    );
  };

  return (
    <Dialog
      title={t('profiles.create_profile_title')}
      onDismiss={saving ? undefined : onClose}
      footer={
        <>
          <button type="button" className="button" onClick={onClose} disabled={saving}>
            {t('common.cancel')}
          </button>
          <button type="submit" form="create-profile-form" className="button button-primary" disabled={saving || incomplete || birthDateBad}>
            {saving ? t('profiles.saving') : duplicate ? t('profiles.duplicate_name_create_anyway') : t('profiles.add_profile')}
          </button>
        </>
      }
    >
      <form id="create-profile-form" className="create-profile-form" onSubmit={(e) => void submit(e)} noValidate>
        <div className="pf-grid">
          {input('firstName', t('profiles.first_name'))}
          {input('lastName', t('profiles.last_name'))}
        </div>
        <div className="pf-grid">
          {input('codeName', t('profiles.code_name'))}
          <div className="pf-field">
            <label className="pf-label" htmlFor="create-profile-birthDate">
              {t('profiles.birth_date_optional')}
            </label>
            <input
              id="create-profile-birthDate"
              type="date"
              className="pf-input"
              value={birthDate}
              aria-invalid={birthDateBad || undefined}
              onChange={(e) => {
                setBirthDate(e.target.value);
                setBirthDateBad(e.target.validity.badInput);
              }}
              onBlur={(e) => setBirthDateBad(e.target.validity.badInput)}
            />
            {birthDateBad && <p className="pf-error">{t('profiles.birth_date_invalid')}</p>}
          </div>
        </div>
        {duplicate && (
          <p className="create-profile-warning" role="status">
            {t('profiles.duplicate_name_warning')}
          </p>
        )}
        <label className="create-profile-switch">
          <input type="checkbox" checked={active} onChange={(e) => setActive(e.target.checked)} />
          <span>{active ? t('profiles.status_active') : t('profiles.status_inactive')}</span>
        </label>
        {profileAvatarsEnabled && (
          <div className="create-profile-avatar">
            <span className="pf-label">{t('profiles.avatar')}</span>
            <AvatarPicker value={avatar} onSelect={setAvatar} allowNone compact />
          </div>
        )}
        {failure && (
          <p className="pf-error" role="alert">
            {failure}
          </p>
        )}
      </form>
    </Dialog>
  );
}
