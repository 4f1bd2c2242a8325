import { useEffect, useId, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { Dialog } from '../../shared/dialog/Dialog';
import { SelectMenu } from '../../shared/select/SelectMenu';
import type { ProfileListItem } from '../profiles/profileCommands';
import { useMainServicesStore } from '../services/catalogStore';
import { detectMainService, type Appointment } from './calendarCommands';
import { ClientPicker } from './ClientPicker';

interface ConvertToSessionDialogProps {
  appointment: Appointment;
  clients: ProfileListItem[];
  busy: boolean;
  onConvert(profileId: string, mainServiceId: string): void;
  onCancel(): void;
}

/** Turns a plain appointment into a session: a client and a main service are needed. */
export function ConvertToSessionDialog({ appointment, clients, busy, onConvert, onCancel }: ConvertToSessionDialogProps) {
  const { t } = useTranslation();
  const id = useId();
  const mains = useMainServicesStore((s) => s.services);
  const [profileId, setProfileId] = useState('');
  const [mainServiceId, setMainServiceId] = useState('');
  const [attempted, setAttempted] = useState(false);

  useEffect(() => {
    const store = useMainServicesStore.getState();
    if (!store.loaded && !store.isLoading) void store.loadAll();
    let live = true;
    // The title often names the service ("AnBe - Einzeltherapie"): start with that one.
    detectMainService(appointment.subject)
      .then(({ mainServiceId: found }) => live && found && setMainServiceId((current) => current || found))
      .catch(() => {});
    return () => {
      live = false;
    };
  }, [appointment.subject]);

  const active = mains.filter((m) => m.isActive || m.id === mainServiceId);
  const submit = () => {
    setAttempted(true);
    if (profileId && mainServiceId) onConvert(profileId, mainServiceId);
  };
  return (
    <Dialog
      title={t('calendar.convert_to_session_title')}
      onDismiss={busy ? undefined : onCancel}
      footer={
        <>
          <button type="button" className="button" onClick={onCancel} disabled={busy}>
            {t('common.cancel')}
          </button>
          <button type="button" className="button button-primary" onClick={submit} disabled={busy} aria-busy={busy || undefined}>
            {t('calendar.convert')}
          </button>
        </>
      }
    >
      <div className="calendar-form">
        <div className="calendar-field">
          <label htmlFor={`${id}-client`}>{t('calendar.client')}</label>
          <ClientPicker inputId={`${id}-client`} clients={clients} value={profileId} locked={false} onChange={setProfileId} />
          {attempted && !profileId && (
            <p className="field-error" role="alert">
              {t('common.field_required')}
            </p>
          )}
        </div>
        <div className="calendar-field">
          <span id={`${id}-main`} className="calendar-field-label">
            {t('calendar.convert_to_session_select_service')}
          </span>
          <SelectMenu
            labelledBy={`${id}-main`}
            value={mainServiceId}
            options={[{ value: '', label: t('calendar.convert_to_session_service_placeholder') }, ...active.map((m) => ({ value: m.id, label: m.title }))]}
            onChange={setMainServiceId}
          />
          {attempted && !mainServiceId && (
            <p className="field-error" role="alert">
              {t('calendar.error_main_service_required')}
            </p>
          )}
        </div>
      </div>
    </Dialog>
  );
}
