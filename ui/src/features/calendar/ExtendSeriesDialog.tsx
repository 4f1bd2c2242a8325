import { useId, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { Dialog } from '../../shared/dialog/Dialog';
import { recurrenceOf, type RecurrenceChoice } from './appointmentFormModel';
import type { RecurrenceInput } from './calendarCommands';

const CHOICES: RecurrenceChoice[] = ['daily', 'weekly', 'biweekly', 'monthly'];

/** Makes a single session the first of a series; starts from weekly, ten sessions. */
export function ExtendSeriesDialog({ busy, onConfirm, onCancel }: { busy: boolean; onConfirm(recurrence: RecurrenceInput): void; onCancel(): void }) {
  const { t } = useTranslation();
  const id = useId();
  const [frequency, setFrequency] = useState<RecurrenceChoice>('weekly');
  const [countText, setCountText] = useState('10');
  const recurrence = recurrenceOf({ repeat: true, frequency, countText });
  return (
    <Dialog
      title={t('calendar.extend_to_series_title')}
      onDismiss={busy ? undefined : onCancel}
      footer={
        <>
          <button type="button" className="button" onClick={onCancel} disabled={busy}>
            {t('common.cancel')}
          </button>
          <button
            type="button"
            className="button button-primary"
            onClick={() => recurrence && onConfirm(recurrence)}
            disabled={busy || !recurrence}
            aria-busy={busy || undefined}
          >
            {t('calendar.create_series')}
          </button>
        </>
      }
    >
      <p>{t('calendar.extend_to_series_hint')}</p>
      <div className="calendar-form-row">
        <div className="calendar-field">
          <label htmlFor={`${id}-frequency`}>{t('calendar.recurrence_frequency')}</label>
          <select id={`${id}-frequency`} value={frequency} onChange={(e) => setFrequency(e.target.value as RecurrenceChoice)}>
            {CHOICES.map((c) => (
              <option key={c} value={c}>
                {t(`calendar.recurrence_${c}`)}
              </option>
            ))}
          </select>
        </div>
        <div className="calendar-field">
          <label htmlFor={`${id}-count`}>{t('calendar.recurrence_total_events')}</label>
          <input
            id={`${id}-count`}
            type="text"
            inputMode="numeric"
            maxLength={3}
            value={countText}
            aria-invalid={recurrence ? undefined : true}
            aria-describedby={recurrence ? undefined : `${id}-count-error`}
            onChange={(e) => setCountText(e.target.value)}
          />
          {!recurrence && (
            <p id={`${id}-count-error`} className="field-error" role="alert">
              {t('calendar.recurrence_min_events')}
            </p>
          )}
        </div>
      </div>
    </Dialog>
  );
}
