import { useTranslation } from 'react-i18next';
import { Dialog } from './Dialog';

interface ConfirmDialogProps {
  title: string;
  message: string;
  confirmLabel: string;
  onConfirm: () => void;
  onCancel: () => void;
  /** The action is running: both buttons wait and the dialog cannot be dismissed. */
  busy?: boolean;
  /** alertdialog for a question that interrupts the work (deleting a client). */
  role?: 'dialog' | 'alertdialog';
  /** danger: the action destroys something; warning: it changes something the user should know about. */
  tone?: 'danger' | 'warning';
}

/** Asks before something that cannot be undone. Cancel takes the first focus. */
export function ConfirmDialog({ title, message, confirmLabel, onConfirm, onCancel, busy = false, role = 'dialog', tone = 'danger' }: ConfirmDialogProps) {
  const { t } = useTranslation();
  return (
    <Dialog
      title={title}
      onDismiss={busy ? undefined : onCancel}
      role={role}
      footer={
        <>
          <button type="button" className="button" onClick={onCancel} disabled={busy} data-autofocus>
            {t('common.cancel')}
          </button>
          <button type="button" className={`button button-${tone}`} onClick={onConfirm} disabled={busy} aria-busy={busy || undefined}>
            {confirmLabel}
          </button>
        </>
      }
    >
      <p>{message}</p>
    </Dialog>
  );
}
