import { useTranslation } from 'react-i18next';

interface BackupDialogFooterProps {
  /** The id of the form the submit button sends. */
  formId: string;
  submitLabel: string;
  busy: boolean;
  onCancel: () => void;
}

/** Cancel and submit for the backup dialogs; both wait while the core works. */
export function BackupDialogFooter({ formId, submitLabel, busy, onCancel }: BackupDialogFooterProps) {
  const { t } = useTranslation();
  return (
    <>
      <button type="button" className="button" onClick={onCancel} disabled={busy}>
        {t('backups.cancel')}
      </button>
      <button type="submit" form={formId} className="button button-primary" disabled={busy} aria-busy={busy || undefined}>
        {submitLabel}
      </button>
    </>
  );
}
