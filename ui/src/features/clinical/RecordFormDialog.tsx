import type { ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { Dialog } from '../../shared/dialog/Dialog';

/** A clinical record's dialog: Cancel and Save below, and no way out while a save runs. */
export function RecordFormDialog({
  title,
  busy,
  wide,
  onSave,
  onClose,
  children,
}: {
  title: string;
  busy: boolean;
  /** The coded records need room for the code's details. */
  wide?: boolean;
  onSave(): void;
  onClose(): void;
  children: ReactNode;
}) {
  const { t } = useTranslation();
  return (
    <Dialog
      title={title}
      onDismiss={busy ? undefined : onClose}
      className={wide ? 'clin-dialog' : undefined}
      footer={
        <>
          <button type="button" className="button" onClick={onClose} disabled={busy}>
            {t('common.cancel')}
          </button>
          <button type="button" className="button button-primary" onClick={onSave} disabled={busy}>
            {t('common.save')}
          </button>
        </>
      }
    >
      {children}
    </Dialog>
  );
}
