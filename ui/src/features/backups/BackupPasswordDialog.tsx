import { useId, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { BackupDialogFooter } from './BackupDialogFooter';
import { Dialog } from '../../shared/dialog/Dialog';

interface BackupPasswordDialogProps {
  /** The text of the button that checks the password. */
  submitLabel: string;
  /** The last attempt's refusal, shown at the field. */
  error: string | null;
  busy: boolean;
  onSubmit(password: string): void;
  onCancel(): void;
}

/** Asks for the password of a protected backup; Enter submits. */
export function BackupPasswordDialog({ submitLabel, error, busy, onSubmit, onCancel }: BackupPasswordDialogProps) {
  const { t } = useTranslation();
  const [password, setPassword] = useState('');
  const [empty, setEmpty] = useState(false);
  const fieldId = useId();
  const errorId = useId();
  const shown = empty ? t('backups.password_empty') : error;
  return (
    <Dialog
      title={t('backups.password_required')}
      onDismiss={busy ? undefined : onCancel}
      // Stays a dialog while busy: only dismissing waits.
      role="dialog"
      footer={<BackupDialogFooter formId={`${fieldId}-form`} submitLabel={submitLabel} busy={busy} onCancel={onCancel} />}
    >
      <form
        id={`${fieldId}-form`}
        className="bk-form"
        onSubmit={(e) => {
          e.preventDefault();
          if (busy) return;
          const blank = password.trim() === '';
          setEmpty(blank);
          if (!blank) onSubmit(password);
        }}
      >
        <div className="bk-field">
          <label htmlFor={fieldId}>{t('backups.password_label')}</label>
          <input
            id={fieldId}
            type="password"
            autoComplete="off"
            maxLength={256}
            value={password}
            placeholder={t('backups.enter_password')}
            aria-invalid={shown ? true : undefined}
            aria-describedby={shown ? errorId : undefined}
            data-autofocus
            onChange={(e) => {
              setPassword(e.target.value);
              setEmpty(false);
            }}
          />
          {shown && (
            <p id={errorId} className="field-error" role="alert">
              {shown}
            </p>
          )}
        </div>
      </form>
    </Dialog>
  );
}
