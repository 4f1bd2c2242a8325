import { useId, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { BackupDialogFooter } from './BackupDialogFooter';
import { Dialog } from '../../shared/dialog/Dialog';

interface CreateFullBackupDialogProps {
  busy: boolean;
  /** Why the last attempt failed; the dialog stays open for another. */
  error: string | null;
  /** The typed password, blank for none; the save dialog opens after it. */
  onCreate(password: string): void;
  onCancel(): void;
}

/** Asks for an optional password before the full backup is written. */
export function CreateFullBackupDialog({ busy, error, onCreate, onCancel }: CreateFullBackupDialogProps) {
  const { t } = useTranslation();
  const [password, setPassword] = useState('');
  const fieldId = useId();
  const noteId = useId();
  return (
    <Dialog
      title={t('backups.create_full_backup')}
      onDismiss={busy ? undefined : onCancel}
      // Stays a dialog while busy: only dismissing waits.
      role="dialog"
      footer={<BackupDialogFooter formId={`${fieldId}-form`} submitLabel={t('backups.create_full_backup')} busy={busy} onCancel={onCancel} />}
    >
      <form
        id={`${fieldId}-form`}
        className="bk-form"
        onSubmit={(e) => {
          e.preventDefault();
          if (!busy) onCreate(password);
        }}
      >
        <div className="bk-field">
          <label htmlFor={fieldId}>{t('backups.optional_password')}</label>
          <input
            id={fieldId}
            type="password"
            autoComplete="new-password"
            maxLength={256}
            value={password}
            placeholder={t('backups.password_hint')}
            aria-describedby={noteId}
            readOnly={busy}
            data-autofocus
            onChange={(e) => setPassword(e.target.value)}
          />
          <p id={noteId} className="bk-field-note">
            {t('backups.password_note')}
          </p>
        </div>
        {error && (
          <p className="bk-dialog-error" role="alert">
            {error}
          </p>
        )}
      </form>
    </Dialog>
  );
}
