import type { ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { Dialog } from '../../shared/dialog/Dialog';

/** A service's form in a dialog: Save submits the form, and nothing closes it while it saves. */
export function ServiceFormDialog({
  title,
  formId,
  saving,
  onClose,
  extraAction,
  children,
}: {
  title: string;
  formId: string;
  saving: boolean;
  onClose(): void;
  /** A button before Cancel (a session line's Remove). */
  extraAction?: ReactNode;
  children: ReactNode;
}) {
  const { t } = useTranslation();
  return (
    <Dialog
      title={title}
      className="svc-dialog-wide"
      onDismiss={saving ? undefined : onClose}
      footer={
        <>
          {extraAction}
          <button type="button" className="button" onClick={onClose} disabled={saving}>
            {t('common.cancel')}
          </button>
          <button type="submit" form={formId} className="button button-primary" disabled={saving} aria-busy={saving || undefined}>
            {t('common.save')}
          </button>
        </>
      }
    >
      {children}
    </Dialog>
  );
}
