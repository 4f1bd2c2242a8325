import { useEffect, useId, useMemo, useRef, useState, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { useFeatureToggles } from '../../core/settings/featureToggles';
import { Dialog } from '../../shared/dialog/Dialog';
import { DateInput } from '../../shared/forms/DateInput';
import type { ProfileListItem } from '../profiles/profileCommands';
import type { SessionMainLine } from '../session-services/types';
import { APPOINTMENT_COLORS } from './appointmentColors';
import { problemsOf, type FieldProblem, type FormValues, type Problems, type RecurrenceChoice } from './appointmentFormModel';
import { getSessionEnd } from './calendarCommands';
import { lengthOf, localClockOf, localDate, localDayOf, moveAllDayStart, moveRegularStart, moveSessionStart } from './calendarTime';
import { ClientPicker } from './ClientPicker';
import { PendingServicesEditor } from './PendingServicesEditor';

interface AppointmentFormProps {
  creating: boolean;
  initial: FormValues;
  clients: ProfileListItem[];
  clientLocked: boolean;
  /** Editing a recurring master or any session appointment hides the recurrence. */
  showRecurrence: boolean;
  /** Editing a session: its main line, shown as a summary. */
  sessionMain?: SessionMainLine | null;
  busy: boolean;
  onSave(values: FormValues): void;
  onCancel(): void;
  onOpenSession?(): void;
  onExtendSeries?(): void;
}

const CHOICES: RecurrenceChoice[] = ['daily', 'weekly', 'biweekly', 'monthly'];

export function AppointmentForm(props: AppointmentFormProps) {
  const { creating, initial, clients, clientLocked, showRecurrence, sessionMain, busy, onSave, onCancel } = props;
  const { t } = useTranslation();
  const id = useId();
  const [values, setValues] = useState<FormValues>(initial);
  const [touched, setTouched] = useState<Record<string, boolean>>({});
  const [attempted, setAttempted] = useState(false);
  const problems = useMemo(() => problemsOf(values, creating), [values, creating]);
  const isSession = values.type === 'session';
  const autoEnd = useSessionEnd(values, sessionMain ?? null);

  const set = (patch: Partial<FormValues>) => setValues((v) => ({ ...v, ...patch }));
  // The length a start change keeps: the one of the last complete start and end.
  const length = useRef(lengthOf(initial.times));
  useEffect(() => {
    const current = lengthOf(values.times);
    if (current !== null) length.current = current;
  }, [values.times]);
  const touch = (field: string) => setTouched((s) => ({ ...s, [field]: true }));
  const shown = (field: keyof Problems): FieldProblem | undefined => (attempted || touched[field] ? problems[field] : undefined);

  function changeStart(next: { startDay?: string; startClock?: string }) {
    setValues((v) => {
      const wanted = { startDay: next.startDay ?? v.times.startDay, startClock: next.startClock ?? v.times.startClock };
      if (v.isAllDay && v.type === 'regular') return { ...v, times: moveAllDayStart(v.times, wanted.startDay) };
      if (v.type === 'session') return { ...v, times: moveSessionStart(v.times, wanted) };
      return { ...v, times: moveRegularStart(v.times, wanted, length.current) };
    });
  }

  function save() {
    setAttempted(true);
    if (Object.keys(problems).length === 0) onSave(values);
  }

  const problemText = (p: FieldProblem | undefined) =>
    p === undefined
      ? null
      : {
          required: t('common.field_required'),
          endBeforeStart: t('calendar.error_end_before_start'),
          timeInvalid: t('calendar.error_time_invalid'),
          countInvalid: t('calendar.recurrence_min_events'),
          mainRequired: t('calendar.error_main_service_required'),
          tooLong: t('common.text_too_long'),
        }[p];

  const field = (name: keyof Problems, label: string, control: (describedBy?: string) => ReactNode) => {
    const problem = shown(name);
    const errorId = `${id}-${name}-error`;
    return (
      <div className="calendar-field">
        <label htmlFor={`${id}-${name}`}>{label}</label>
        {control(problem ? errorId : undefined)}
        {problem && (
          <p id={errorId} className="field-error" role="alert">
            {problemText(problem)}
          </p>
        )}
      </div>
    );
  };

  const timeInput = (name: 'startClock' | 'endClock', value: string, onChange: (v: string) => void, disabled = false) => (describedBy?: string) => (
    <input
      id={`${id}-${name}`}
      type="text"
      inputMode="numeric"
      placeholder="HH:MM"
      maxLength={5}
      value={value}
      disabled={disabled}
      aria-invalid={describedBy ? true : undefined}
      aria-describedby={describedBy}
      onChange={(e) => onChange(e.target.value)}
      onBlur={() => touch(name)}
    />
  );

  const canSave = Object.keys(problems).length === 0;
  return (
    <Dialog
      title={creating ? t('calendar.new_appointment') : t('calendar.edit_appointment')}
      onDismiss={busy ? undefined : onCancel}
      className="calendar-form-dialog"
      footer={
        <>
          <button type="button" className="button" onClick={onCancel} disabled={busy}>
            {t('common.cancel')}
          </button>
          <button type="button" className="button button-primary" onClick={save} disabled={busy || (attempted && !canSave)} aria-busy={busy || undefined}>
            {t('common.save')}
          </button>
        </>
      }
    >
      <div className="calendar-form">
        {creating && (
          <fieldset className="calendar-type-switch">
            <legend>{t('calendar.appointment_type')}</legend>
            {(['session', 'regular'] as const).map((type) => (
              <label key={type}>
                <input
                  type="radio"
                  name={`${id}-type`}
                  checked={values.type === type}
                  onChange={() => set(type === 'session' ? { type, isAllDay: false } : { type })}
                />
                {t(type === 'session' ? 'calendar.type_session' : 'calendar.type_regular')}
              </label>
            ))}
          </fieldset>
        )}

        {isSession ? (
          <>
            {field('profileId', t('calendar.client'), (describedBy) => (
              <ClientPicker
                inputId={`${id}-profileId`}
                clients={clients}
                value={values.profileId}
                locked={clientLocked}
                describedBy={describedBy}
                onChange={(profileId) => {
                  set({ profileId });
                  touch('profileId');
                }}
              />
            ))}
            {clientLocked && <p className="calendar-hint">{t('sessions.billed_actions_locked')}</p>}
            <label className="calendar-check">
              <input type="checkbox" checked={values.isOnlineSession} onChange={(e) => set({ isOnlineSession: e.target.checked })} />
              {t('calendar.online_session_toggle')}
            </label>
          </>
        ) : (
          <>
            {field('subject', t('calendar.subject'), (describedBy) => (
              <input
                id={`${id}-subject`}
                type="text"
                value={values.subject}
                maxLength={SUBJECT_INPUT_MAX}
                aria-invalid={describedBy ? true : undefined}
                aria-describedby={describedBy}
                onChange={(e) => set({ subject: e.target.value })}
                onBlur={() => touch('subject')}
                data-autofocus
              />
            ))}
            <label className="calendar-check">
              <input type="checkbox" checked={values.isAllDay} onChange={(e) => set({ isAllDay: e.target.checked })} />
              {t('calendar.all_day')}
            </label>
          </>
        )}

        <div className="calendar-form-row">
          {field('startDay', t('calendar.start_date'), () => (
            <DateInput id={`${id}-startDay`} value={values.times.startDay} onChange={(startDay) => changeStart({ startDay })} onBlur={() => touch('startDay')} />
          ))}
          {!(values.isAllDay && !isSession) &&
            field('startClock', t('calendar.start_time'), timeInput('startClock', values.times.startClock, (startClock) => changeStart({ startClock })))}
        </div>

        {isSession ? (
          <div className="calendar-field">
            <span className="calendar-field-label">{t('calendar.end')}</span>
            <span className="calendar-auto-end" data-testid="calendar-auto-end">
              {autoEnd ?? '—'} <span className="calendar-badge">{t('calendar.duration_locked_hint')}</span>
            </span>
          </div>
        ) : (
          <div className="calendar-form-row">
            {field('endDay', t('calendar.end_date'), () => (
              <DateInput
                id={`${id}-endDay`}
                value={values.times.endDay}
                onChange={(endDay) => set({ times: { ...values.times, endDay } })}
                onBlur={() => touch('endDay')}
              />
            ))}
            {!values.isAllDay &&
              field('endClock', t('calendar.end_time'), timeInput('endClock', values.times.endClock, (endClock) => set({ times: { ...values.times, endClock } })))}
          </div>
        )}

        {showRecurrence && (
          <div className="calendar-recurrence">
            <label className="calendar-check">
              <input type="checkbox" checked={values.repeat} onChange={(e) => set({ repeat: e.target.checked })} />
              {t('calendar.recurrence')}
            </label>
            {values.repeat && (
              <div className="calendar-form-row">
                <div className="calendar-field">
                  <label htmlFor={`${id}-frequency`}>{t('calendar.recurrence_frequency')}</label>
                  <select id={`${id}-frequency`} value={values.frequency} onChange={(e) => set({ frequency: e.target.value as RecurrenceChoice })}>
                    {CHOICES.map((c) => (
                      <option key={c} value={c}>
                        {t(`calendar.recurrence_${c}`)}
                      </option>
                    ))}
                  </select>
                </div>
                {field('count', t('calendar.recurrence_total_events'), (describedBy) => (
                  <input
                    id={`${id}-count`}
                    type="text"
                    inputMode="numeric"
                    maxLength={3}
                    value={values.countText}
                    aria-invalid={describedBy ? true : undefined}
                    aria-describedby={describedBy}
                    onChange={(e) => {
                      set({ countText: e.target.value });
                      touch('count');
                    }}
                  />
                ))}
              </div>
            )}
          </div>
        )}

        {isSession && creating && (
          <PendingServicesEditor
            pending={values.pending}
            onChange={(pending) => set({ pending })}
            problem={problemText(shown('main'))}
          />
        )}
        {isSession && !creating && (
          <div className="calendar-session-summary">
            <span className="calendar-field-label">{t('calendar.main_service')}</span>
            <span>
              {sessionMain
                ? `${sessionMain.title} — ${sessionMain.units} × ${sessionMain.unitDurationMinutes} ${t('calendar.session_length_minutes')}`
                : t('calendar.no_main_service')}
            </span>
            <div className="calendar-actions">
              {props.onOpenSession && (
                <button type="button" className="button" onClick={props.onOpenSession} disabled={busy}>
                  {t('calendar.edit_services_in_session')}
                </button>
              )}
              {props.onExtendSeries && (
                <button type="button" className="button" onClick={props.onExtendSeries} disabled={busy}>
                  {t('calendar.extend_to_series')}
                </button>
              )}
            </div>
          </div>
        )}

        <fieldset className="calendar-swatches">
          <legend>{t('calendar.color')}</legend>
          {APPOINTMENT_COLORS.map((color) => (
            <button
              key={color}
              type="button"
              className="calendar-swatch"
              style={{ background: color }}
              aria-label={t('calendar.color_choice', { color })}
              aria-pressed={values.color.toUpperCase() === color}
              onClick={() => set({ color })}
            />
          ))}
        </fieldset>

        {field('notes', t('calendar.notes'), (describedBy) => (
          <textarea
            id={`${id}-notes`}
            rows={3}
            value={values.notes}
            aria-invalid={describedBy ? true : undefined}
            aria-describedby={describedBy}
            onChange={(e) => {
              set({ notes: e.target.value });
              touch('notes');
            }}
          />
        ))}
      </div>
    </Dialog>
  );
}

// Typing past the cap is refused at the field with a message rather than cut silently.
const SUBJECT_INPUT_MAX = 600;

/** The session's end as the core derives it from the main service, shown read-only. */
function useSessionEnd(values: FormValues, sessionMain: SessionMainLine | null): string | null {
  const [end, setEnd] = useState<string | null>(null);
  const main = values.type === 'session' ? (values.pending.main ?? sessionMain) : null;
  const start = localDate(values.times.startDay, values.times.startClock);
  const startSeconds = start ? Math.floor(start.getTime() / 1000) : null;
  const units = main?.units;
  const minutes = main?.unitDurationMinutes;
  const sequence = useRef(0);
  useEffect(() => {
    if (values.type !== 'session' || startSeconds === null) return;
    const mine = ++sequence.current;
    getSessionEnd(startSeconds, units, minutes)
      .then(({ end: seconds }) => {
        if (mine !== sequence.current) return;
        const d = new Date(seconds * 1000);
        const sameDay = localDayOf(d) === values.times.startDay;
        setEnd(sameDay ? localClockOf(d) : `${localDayOf(d)} ${localClockOf(d)}`);
      })
      .catch(() => mine === sequence.current && setEnd(null));
  }, [values.type, startSeconds, units, minutes, values.times.startDay]);
  return values.type === 'session' && startSeconds !== null ? end : null;
}

export function useClientLabel() {
  const { showCodenameOnly } = useFeatureToggles();
  return (p: Pick<ProfileListItem, 'fullName' | 'codeName'>) => (showCodenameOnly || !p.fullName ? p.codeName : `${p.fullName} (${p.codeName})`);
}
