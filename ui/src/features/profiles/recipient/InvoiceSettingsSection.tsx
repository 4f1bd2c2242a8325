import { useEffect, useId, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useAutosave, useAutosaveStatus } from '../../../core/autosave/useAutosave';
import { createLogger } from '../../../core/logging/logger';
import { EyeIcon, EyeOffIcon } from '../../../shared/icons';
import { SaveStateNotice } from '../../../shared/forms/SaveStateNotice';
import { getProfileSettings, updateProfileSettings, type ProfileSettings } from './recipientCommands';

const log = createLogger('profile-settings');

export const PASSWORD_SAVE_DELAY_MS = 700;

/**
 * The client's own password for encrypted invoice documents, written 700 ms after the last
 * keystroke and only that field, so a preset chosen meanwhile is never undone.
 */
export function InvoiceSettingsSection({ profileId }: { profileId: string }) {
  const { t } = useTranslation();
  const ids = useId();
  const [password, setPassword] = useState<string | null>(null);
  const [loadFailed, setLoadFailed] = useState(false);
  const [shown, setShown] = useState(false);

  useEffect(() => {
    let live = true;
    getProfileSettings(profileId).then(
      (settings) => {
        if (live) setPassword(settings?.customInvoicePassword ?? '');
      },
      (e: unknown) => {
        log.error('reading the invoice settings failed', e);
        if (live) setLoadFailed(true);
      },
    );
    return () => {
      live = false;
    };
  }, [profileId]);

  const autosave = useAutosave<Partial<ProfileSettings>, null>(profileId, {
    delayMs: PASSWORD_SAVE_DELAY_MS,
    save: (id, change) => updateProfileSettings(id, change),
  });
  const status = useAutosaveStatus(autosave);

  return (
    <section className="rcp-section" aria-labelledby={`${ids}-title`}>
      <div className="pf-section-head">
        <h2 id={`${ids}-title`} className="pf-section-title">
          {t('profiles.invoice_settings')}
        </h2>
        <SaveStateNotice state={status.state} onRetry={() => void autosave.flush()} />
      </div>
      {loadFailed ? (
        <p className="pf-error" role="alert">
          {t('profiles.invoice_settings_load_failed')}
        </p>
      ) : password === null ? (
        <p className="clin-empty">{t('profiles.loading')}</p>
      ) : (
        <div className="pf-field rcp-password">
          <label className="pf-label" htmlFor={`${ids}-password`}>
            {t('profiles.custom_invoice_password')}
          </label>
          <div className="rcp-password-row">
            <input
              id={`${ids}-password`}
              className="pf-input"
              type={shown ? 'text' : 'password'}
              autoComplete="new-password"
              value={password}
              maxLength={200}
              aria-describedby={`${ids}-hint`}
              onChange={(e) => {
                setPassword(e.target.value);
                autosave.change({ customInvoicePassword: e.target.value === '' ? null : e.target.value });
              }}
            />
            <button
              type="button"
              className="button rcp-eye"
              aria-label={shown ? t('profiles.hide_password') : t('profiles.show_password')}
              aria-pressed={shown}
              onClick={() => setShown((s) => !s)}
            >
              {shown ? <EyeOffIcon /> : <EyeIcon />}
            </button>
          </div>
          <p id={`${ids}-hint`} className="rcp-hint">
            {t('profiles.custom_invoice_password_hint')}
          </p>
        </div>
      )}
    </section>
  );
}
