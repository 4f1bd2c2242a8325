import { useId, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { Dialog } from '../../shared/dialog/Dialog';
import type { RecurrenceScope } from './calendarCommands';

const SCOPES: { scope: RecurrenceScope; key: 'calendar.recurrence_this_event' | 'calendar.recurrence_this_and_future' | 'calendar.recurrence_all_events' }[] = [
  { scope: 'this', key: 'calendar.recurrence_this_event' },
  { scope: 'thisAndFuture', key: 'calendar.recurrence_this_and_future' },
  { scope: 'all', key: 'calendar.recurrence_all_events' },
];

/** Which events of a series an edit or a delete applies to. */
export function ScopeDialog({ purpose, onChoose, onCancel }: { purpose: 'edit' | 'delete'; onChoose(scope: RecurrenceScope): void; onCancel(): void }) {
  const { t } = useTranslation();
  const name = useId();
  const [scope, setScope] = useState<RecurrenceScope>('this');
  return (
    <Dialog
      title={t(purpose === 'edit' ? 'calendar.recurrence_edit_title' : 'calendar.recurrence_delete_title')}
      onDismiss={onCancel}
      footer={
        <>
          <button type="button" className="button" onClick={onCancel}>
            {t('common.cancel')}
          </button>
          <button type="button" className={purpose === 'delete' ? 'button button-danger' : 'button button-primary'} onClick={() => onChoose(scope)}>
            {purpose === 'delete' ? t('common.delete') : t('calendar.continue')}
          </button>
        </>
      }
    >
      <fieldset className="calendar-scope-choice">
        <legend>{t('calendar.recurrence_scope_question')}</legend>
        {SCOPES.map((s) => (
          <label key={s.scope}>
            <input type="radio" name={name} checked={scope === s.scope} onChange={() => setScope(s.scope)} data-autofocus={s.scope === 'this' || undefined} />
            {t(s.key)}
          </label>
        ))}
      </fieldset>
    </Dialog>
  );
}
