import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { Link, useNavigate } from 'react-router';
import { useFormatters } from '../../core/session/formatting';
import { ConfirmDialog } from '../../shared/dialog/ConfirmDialog';
import { ActionsMenu } from '../../shared/menu/ActionsMenu';
import { snackbar } from '../../shared/toasts/snackbar';
import { useProfileListStore } from '../profiles/profileListStore';
import type { Session } from './sessionCommands';
import { useSessionDetailStore } from './sessionDetailStore';
import { useSessionListStore } from './sessionListStore';
import { dayAsLocalDate } from './sessionText';
import { TransferSessionDialog } from './TransferSessionDialog';

/** A billed session is a record of what was charged: nothing on it may change. */
export const isLocked = (session: Session) => session.billedAt !== null || session.isBilledOrInvoiced;

export function SessionHeader({ session }: { session: Session }) {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const { formatDate } = useFormatters();
  const updateSession = useSessionDetailStore((s) => s.updateSession);
  const deleteSession = useSessionListStore((s) => s.deleteSession);
  const [dialog, setDialog] = useState<'transfer' | 'delete' | null>(null);
  const [busy, setBusy] = useState(false);
  const locked = isLocked(session);

  async function toggleExcluded() {
    const saved = await updateSession({ excludedFromFinances: !session.excludedFromFinances });
    if (!saved) snackbar.error(t('common.something_went_wrong'));
  }

  async function confirmDelete() {
    setBusy(true);
    const deleted = await deleteSession(session.id);
    setBusy(false);
    setDialog(null);
    if (!deleted) {
      snackbar.error(t('common.something_went_wrong'));
      return;
    }
    useProfileListStore.getState().adjustProfileSessionCount(session.profileId, -1);
    snackbar.success(t('sessions.session_deleted'));
    await navigate('/sessions', { replace: true });
    // The session is gone with its page: the list's search takes the focus.
    document.querySelector<HTMLElement>('[data-focus-after-delete]')?.focus();
  }

  function transferred(moved: Session) {
    setDialog(null);
    useProfileListStore.getState().adjustProfileSessionCount(session.profileId, -1);
    useProfileListStore.getState().adjustProfileSessionCount(moved.profileId, 1);
    void navigate('/sessions', { replace: true });
    document.querySelector<HTMLElement>('[data-focus-after-delete]')?.focus();
    snackbar.success(t('sessions.transfer_success'), {
      action: {
        label: t('sessions.go_to_session_details'),
        onClick: () => {
          useProfileListStore.getState().setSelectedProfile(moved.profileId);
          useSessionListStore.getState().setSelectedProfile(moved.profileId);
          useSessionListStore.getState().setSelectedSession(moved.id);
          void navigate(`/sessions/${moved.id}`);
        },
      },
    });
  }

  return (
    <header className="session-header">
      <div className="session-header-main">
        <div className="session-header-title">
          <h1 className="session-name">{session.displayName}</h1>
          {locked && (
            <span className="session-lock" role="img" aria-label={t('sessions.billed_actions_locked')} title={t('sessions.billed_actions_locked')}>
              🔒
            </span>
          )}
          {session.billedAt !== null && <span className="session-badge session-badge-billed">{t('sessions.billed')}</span>}
          {session.excludedFromFinances && <span className="session-badge">{t('sessions.excluded_from_finances_badge')}</span>}
        </div>
        <p className="session-header-date">
          {formatDate(dayAsLocalDate(session.day))} · {session.startTime}
        </p>
      </div>
      {session.appointmentId && (
        <Link className="button" to={`/calendar?appointmentId=${encodeURIComponent(session.appointmentId)}&date=${session.day}`}>
          {t('sessions.open_in_calendar')}
        </Link>
      )}
      <ActionsMenu
        label={t('sessions.actions_menu')}
        title={locked ? t('sessions.billed_actions_locked') : undefined}
        note={locked && `🔒 ${t('sessions.billed_actions_locked')}`}
        actions={[
          { label: t('sessions.transfer_session'), disabled: locked, onSelect: () => setDialog('transfer') },
          {
            label: session.excludedFromFinances ? t('sessions.include_in_finances') : t('sessions.exclude_from_finances'),
            disabled: locked,
            onSelect: () => void toggleExcluded(),
          },
          { label: t('sessions.delete_session'), disabled: locked, danger: true, separated: true, onSelect: () => setDialog('delete') },
        ]}
      />
      {dialog === 'transfer' && <TransferSessionDialog session={session} onCancel={() => setDialog(null)} onTransferred={transferred} />}
      {dialog === 'delete' && (
        <ConfirmDialog
          role="alertdialog"
          title={t('sessions.delete_session_named', { name: session.displayName })}
          message={t('sessions.confirm_delete')}
          confirmLabel={t('common.delete')}
          busy={busy}
          onConfirm={() => void confirmDelete()}
          onCancel={() => setDialog(null)}
        />
      )}
    </header>
  );
}
