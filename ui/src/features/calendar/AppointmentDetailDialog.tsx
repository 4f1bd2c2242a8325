import { useTranslation } from 'react-i18next';
import { Link } from 'react-router';
import { Dialog } from '../../shared/dialog/Dialog';
import type { ProfileListItem } from '../profiles/profileCommands';
import { useClientLabel } from './AppointmentForm';
import type { PickedAppointment } from './calendarSelection';

interface AppointmentDetailDialogProps {
  picked: PickedAppointment;
  client: ProfileListItem | null;
  busy: boolean;
  onClose(): void;
  onEdit(): void;
  onDuplicate(): void;
  onDelete(): void;
  onOpenSession(): void;
  onConvert(): void;
}

export function AppointmentDetailDialog({ picked, client, busy, onClose, onEdit, onDuplicate, onDelete, onOpenSession, onConvert }: AppointmentDetailDialogProps) {
  const { t, i18n } = useTranslation();
  const label = useClientLabel();
  const { appointment } = picked;
  const locale = i18n.resolvedLanguage === 'en' ? 'en-GB' : 'de-AT';
  const start = new Date(picked.start * 1000);
  const end = new Date(picked.end * 1000);
  const day = new Intl.DateTimeFormat(locale, { weekday: 'long', day: 'numeric', month: 'long', year: 'numeric' }).format(start);
  const time = new Intl.DateTimeFormat(locale, { hour: '2-digit', minute: '2-digit' });
  const convertible = !appointment.isSessionAppointment && !appointment.isAllDay && !appointment.isRecurring;
  return (
    <Dialog
      title={appointment.subject}
      onDismiss={busy ? undefined : onClose}
      className="calendar-detail-dialog"
      footer={
        <>
          <button type="button" className="button" onClick={onClose} disabled={busy}>
            {t('calendar.close')}
          </button>
          <button type="button" className="button button-danger" onClick={onDelete} disabled={busy}>
            {t('common.delete')}
          </button>
          <button type="button" className="button" onClick={onDuplicate} disabled={busy}>
            {t('calendar.duplicate')}
          </button>
          <button type="button" className="button button-primary" onClick={onEdit} disabled={busy} data-autofocus>
            {t('common.edit')}
          </button>
        </>
      }
    >
      <div className="calendar-detail">
        <p className="calendar-detail-badges">
          {appointment.isRecurring && <span className="calendar-badge">{t('calendar.recurrence')}</span>}
          {appointment.isOnlineSession && <span className="calendar-badge">{t('calendar.online_badge')}</span>}
        </p>
        <p>{day}</p>
        {!appointment.isAllDay && <p>{t('calendar.time_range', { start: time.format(start), end: time.format(end) })}</p>}
        {client && (
          <p>
            <Link to={`/profiles/${encodeURIComponent(client.id)}`}>{label(client)}</Link>
          </p>
        )}
        {(appointment.isSessionAppointment || convertible) && (
          <div className="calendar-actions">
            {appointment.isSessionAppointment && appointment.sessionId && (
              <button type="button" className="button" onClick={onOpenSession} disabled={busy}>
                {t('calendar.open_session')}
              </button>
            )}
            {convertible && (
              <button type="button" className="button" onClick={onConvert} disabled={busy}>
                {t('calendar.convert_to_session')}
              </button>
            )}
          </div>
        )}
        {appointment.notes && <p className="calendar-detail-notes">{appointment.notes}</p>}
      </div>
    </Dialog>
  );
}
