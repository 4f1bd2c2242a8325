import { useEffect, useId, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { CommandError } from '../../core/invoke';
import { useFormatters } from '../../core/session/formatting';
import { QUARTER_HOURS } from '../../core/utils/time';
import { ConfirmDialog } from '../../shared/dialog/ConfirmDialog';
import { DateInput } from '../../shared/forms/DateInput';
import { SaveStateNotice } from '../../shared/forms/SaveStateNotice';
import { SelectMenu } from '../../shared/select/SelectMenu';
import { snackbar } from '../../shared/toasts/snackbar';
import * as clinical from './sessionClinicalCommands';
import * as commands from './sessionCommands';
import type { SessionDetail, SessionUpdate } from './sessionCommands';
import { useSessionDetailStore } from './sessionDetailStore';
import { dayInZone, userTimeZone } from './sessionFilter';
import { isLocked } from './SessionHeader';
import { SessionServicesEditor } from '../session-services';
import { useClientRecords } from './useClientRecords';
import { useSaveLine } from './useSaveLine';

const MAX_NAME_LENGTH = 200;
const MAX_EVENT_TITLE = 200;
const MAX_EVENT_DESCRIPTION = 2000;

/** The number field's text as a counter, or null when it is not a whole number of at least 1. */
export function parseSessionNumber(text: string): number | null {
  if (!/^\d{1,6}$/.test(text)) return null;
  const value = Number(text);
  return value >= 1 ? value : null;
}

const today = () => dayInZone(new Date(), userTimeZone());

export function SessionGeneralTab({ detail }: { detail: SessionDetail }) {
  const { t } = useTranslation();
  const { formatDate } = useFormatters();
  const ids = { number: useId(), name: useId(), date: useId(), time: useId(), eventTitle: useId(), eventDescription: useId() };
  const session = detail.session;
  const locked = isLocked(session);
  const updateSession = useSessionDetailStore((s) => s.updateSession);
  const write = useSessionDetailStore((s) => s.write);
  const applyDetail = useSessionDetailStore((s) => s.applyDetail);
  const save = useSaveLine();
  const { records, refresh } = useClientRecords(session.profileId);

  const storedNumber = session.number === null ? '' : String(session.number);
  const [numberText, setNumberText] = useState(storedNumber);
  const [numberError, setNumberError] = useState<string | null>(null);
  const [nameText, setNameText] = useState(session.customName ?? session.sessionName);
  const [dateText, setDateText] = useState(session.day);
  const [dateKey, setDateKey] = useState(0);
  const [eventForm, setEventForm] = useState<{ title: string; description: string } | null>(null);
  const [deletingEvent, setDeletingEvent] = useState<string | null>(null);
  // A closed form or a deleted row would leave the focus on nothing: it goes back to "Add Event".
  const addEventButton = useRef<HTMLButtonElement>(null);
  const [refocusAdd, setRefocusAdd] = useState(false);
  useEffect(() => {
    if (!refocusAdd || !addEventButton.current) return;
    addEventButton.current.focus();
    setRefocusAdd(false);
  }, [refocusAdd, eventForm]);

  // What the core answers replaces what was typed (a renumbering may change the number).
  const [shownSession, setShownSession] = useState(session);
  if (shownSession !== session) {
    setShownSession(session);
    setNumberText(session.number === null ? '' : String(session.number));
    setNameText(session.customName ?? session.sessionName);
    setDateText(session.day);
  }

  async function saveChange(change: SessionUpdate): Promise<boolean> {
    let refusal: unknown = null;
    const ok = await save.run(async () => {
      const saved = await updateSession(change);
      if (!saved) refusal = useSessionDetailStore.getState().error;
      return saved !== null;
    });
    if (!ok && refusal instanceof CommandError && refusal.code === 'SESSION_NUMBER_TAKEN') {
      const message = t('sessions.session_number_taken', { number: change.number ?? parseSessionNumber(numberText) ?? '' });
      setNumberError(message);
      snackbar.error(message);
      save.dismiss();
    } else if (!ok && refusal instanceof CommandError && refusal.code === 'SESSION_BILLED') {
      snackbar.error(t('sessions.billed_actions_locked'));
      save.dismiss();
    }
    return ok;
  }

  async function commitNumber() {
    const number = parseSessionNumber(numberText);
    if (number === null || numberText === storedNumber) {
      setNumberText(storedNumber);
      if (number === null) setNumberError(null);
      return;
    }
    setNumberError(null);
    if (!(await saveChange({ number }))) setNumberText(storedNumber);
  }

  async function commitName() {
    const trimmed = nameText.trim();
    const customName = trimmed === '' || trimmed === session.sessionName ? null : trimmed;
    if (customName === null) setNameText(session.sessionName);
    if (customName === session.customName) return;
    await saveChange({ customName });
  }

  async function changeDay(day: string) {
    setDateText(day);
    if (day === '' || day === session.day) return;
    const number = parseSessionNumber(numberText);
    if (number === null) {
      // A day change renames the session with its number: without one it stays where it is.
      setNumberError(t('common.field_required'));
      setDateText(session.day);
      setDateKey((k) => k + 1);
      return;
    }
    if (!(await saveChange({ day, number }))) {
      setDateText(session.day);
      setDateKey((k) => k + 1);
    }
  }

  async function toggleGoal(goalId: string, achievedHere: boolean) {
    await save.run(async () => {
      const done = await write(() => (achievedHere ? commands.unlinkGoal(session.id, goalId) : commands.linkGoal(session.id, goalId)));
      if (!done) return false;
      try {
        if (achievedHere) await clinical.resetGoal(goalId);
        else await clinical.markGoalAchieved(goalId, today(), session.id);
      } catch {
        return false;
      } finally {
        await refresh();
      }
      return true;
    });
  }

  async function saveEvent() {
    if (!eventForm || eventForm.title.trim() === '') return;
    const form = eventForm;
    const ok = await save.run(async () => {
      try {
        const event = await clinical.createEvent(session.profileId, form.title.trim(), today(), form.description.trim() || null);
        applyDetail(await commands.linkEvent(session.id, event.id));
        await refresh();
        return true;
      } catch {
        return false;
      }
    });
    if (ok) {
      setEventForm(null);
      setRefocusAdd(true);
    }
  }

  async function removeEvent(eventId: string) {
    setDeletingEvent(null);
    await save.run(async () => {
      try {
        applyDetail(await commands.unlinkEvent(session.id, eventId));
        await clinical.deleteEvent(eventId);
        await refresh();
        return true;
      } catch {
        return false;
      }
    });
    setRefocusAdd(true);
  }

  const linkedGoals = new Map(detail.goals.map((g) => [g.goalId, g.markedAchievedInSession]));
  const shownGoals = records.goals.filter((g) => !g.isAchieved || linkedGoals.get(g.id) === true);
  const linkedEventIds = new Set(detail.events.map((e) => e.eventId));
  const shownEvents = records.events.filter((e) => linkedEventIds.has(e.id));
  const metricValue = (metricId: string) => detail.metricValues.find((m) => m.metricId === metricId)?.value ?? 0;
  const timeOptions = (QUARTER_HOURS.includes(session.startTime) ? QUARTER_HOURS : [...QUARTER_HOURS, session.startTime].sort()).map((v) => ({
    value: v,
    label: v,
  }));
  const numberInvalid = parseSessionNumber(numberText) === null;

  return (
    <div className="session-general">
      <div className="session-save-line">
        <SaveStateNotice state={save.state} onRetry={save.retry} />
      </div>
      <section className="session-fields" aria-label={t('sessions.general_tab')}>
        <div className="session-field">
          <label htmlFor={ids.number} className="session-field-label">
            {t('sessions.session_number')} <span aria-hidden="true">*</span>
          </label>
          <input
            id={ids.number}
            className="session-input session-number"
            inputMode="numeric"
            required
            disabled={locked}
            value={numberText}
            maxLength={6}
            aria-invalid={numberInvalid || numberError !== null || undefined}
            aria-describedby={`${ids.number}-error`}
            onChange={(e) => {
              setNumberError(null);
              setNumberText(e.target.value.replace(/\D/g, ''));
            }}
            onBlur={() => void commitNumber()}
          />
          <p id={`${ids.number}-error`} className="field-error" role={numberError ? 'alert' : undefined}>
            {numberError ?? (numberInvalid ? t('common.field_required') : '')}
          </p>
        </div>
        <div className="session-field session-field-wide">
          <label htmlFor={ids.name} className="session-field-label">
            {t('sessions.session_name')}
          </label>
          <input
            id={ids.name}
            className="session-input"
            value={nameText}
            maxLength={MAX_NAME_LENGTH}
            onChange={(e) => setNameText(e.target.value)}
            onBlur={() => void commitName()}
          />
        </div>
        <div className="session-field">
          <label htmlFor={ids.date} className="session-field-label">
            {t('sessions.date')} <span aria-hidden="true">*</span>
          </label>
          <DateInput
            key={dateKey}
            id={ids.date}
            className="session-input"
            required
            disabled={locked}
            value={dateText}
            onChange={(iso) => void changeDay(iso)}
            onBlur={() => {
              if (dateText === '') {
                setDateText(session.day);
                setDateKey((k) => k + 1);
              }
            }}
          />
          {dateText === '' && <p className="field-error">{t('common.field_required')}</p>}
        </div>
        <div className="session-field">
          <span id={ids.time} className="session-field-label">
            {t('sessions.time')} <span aria-hidden="true">*</span>
          </span>
          {locked ? (
            <span className="session-readonly">{session.startTime}</span>
          ) : (
            <SelectMenu
              labelledBy={ids.time}
              className="session-time"
              value={session.startTime}
              options={timeOptions}
              onChange={(time) => void saveChange({ time })}
            />
          )}
        </div>
      </section>

      <SessionServicesEditor detail={detail} onDetailChange={applyDetail} />

      <section className="session-section" aria-labelledby={`${ids.name}-goals`}>
        <h2 id={`${ids.name}-goals`} className="session-section-title">
          {t('sessions.goals')}
        </h2>
        {shownGoals.length === 0 ? (
          <p className="session-empty">{t('sessions.no_goals_available')}</p>
        ) : (
          <ul className="session-goals">
            {shownGoals.map((goal) => {
              const achievedHere = linkedGoals.get(goal.id) === true;
              return (
                <li key={goal.id} className="session-goal">
                  <button
                    type="button"
                    className={achievedHere ? 'session-check checked' : 'session-check'}
                    aria-pressed={achievedHere}
                    title={achievedHere ? t('sessions.unmark_achieved') : t('sessions.mark_achieved')}
                    aria-label={`${achievedHere ? t('sessions.unmark_achieved') : t('sessions.mark_achieved')}: ${goal.title}`}
                    onClick={() => void toggleGoal(goal.id, achievedHere)}
                  >
                    {achievedHere ? '✓' : ''}
                  </button>
                  <span className="session-goal-title">{goal.title}</span>
                  {achievedHere && <span className="session-badge session-badge-done">{t('sessions.achieved_in_session')}</span>}
                </li>
              );
            })}
          </ul>
        )}
      </section>

      <section className="session-section" aria-labelledby={`${ids.name}-events`}>
        <div className="session-section-head">
          <h2 id={`${ids.name}-events`} className="session-section-title">
            {t('sessions.events')}
          </h2>
          {!eventForm && (
            <button ref={addEventButton} type="button" className="button" onClick={() => setEventForm({ title: '', description: '' })}>
              + {t('sessions.add_event')}
            </button>
          )}
        </div>
        {eventForm && (
          <form
            className="session-event-form"
            onSubmit={(e) => {
              e.preventDefault();
              void saveEvent();
            }}
          >
            <label htmlFor={ids.eventTitle} className="session-field-label">
              {t('sessions.event_title')}
            </label>
            <input
              id={ids.eventTitle}
              className="session-input"
              autoFocus
              maxLength={MAX_EVENT_TITLE}
              placeholder={t('sessions.event_title_placeholder')}
              value={eventForm.title}
              onChange={(e) => setEventForm({ ...eventForm, title: e.target.value })}
            />
            <label htmlFor={ids.eventDescription} className="session-field-label">
              {t('sessions.event_description')}
            </label>
            <textarea
              id={ids.eventDescription}
              className="session-input"
              rows={2}
              maxLength={MAX_EVENT_DESCRIPTION}
              value={eventForm.description}
              onChange={(e) => setEventForm({ ...eventForm, description: e.target.value })}
            />
            <p className="session-hint">{t('sessions.event_date_today')}</p>
            <div className="session-form-buttons">
              <button
                type="button"
                className="button"
                onClick={() => {
                  setEventForm(null);
                  setRefocusAdd(true);
                }}
              >
                {t('common.cancel')}
              </button>
              <button type="submit" className="button button-primary" disabled={eventForm.title.trim() === ''}>
                {t('common.save')}
              </button>
            </div>
          </form>
        )}
        {shownEvents.length === 0 && !eventForm ? (
          <p className="session-empty">{t('sessions.no_events_in_session')}</p>
        ) : (
          <ul className="session-events">
            {shownEvents.map((event) => (
              <li key={event.id} className="session-event">
                <span className="session-event-title">{event.title}</span>
                <span className="session-event-date">{formatDate(event.eventDate * 1000, { timeZone: 'UTC' })}</span>
                <button
                  type="button"
                  className="link-button session-event-delete"
                  aria-label={`${t('common.delete')}: ${event.title}`}
                  onClick={() => setDeletingEvent(event.id)}
                >
                  {t('common.delete')}
                </button>
              </li>
            ))}
          </ul>
        )}
      </section>

      <section className="session-section" aria-labelledby={`${ids.name}-metrics`}>
        <h2 id={`${ids.name}-metrics`} className="session-section-title">
          {t('sessions.metrics')}
        </h2>
        {records.metrics.length === 0 ? (
          <p className="session-empty">{t('sessions.not_set')}</p>
        ) : (
          <ul className="session-metrics">
            {records.metrics.map((metric) => {
              const value = metricValue(metric.id);
              return (
                <li key={metric.id} className="session-metric">
                  <label htmlFor={`${ids.name}-metric-${metric.id}`}>{metric.name}</label>
                  <input
                    id={`${ids.name}-metric-${metric.id}`}
                    type="range"
                    min={0}
                    max={10}
                    step={1}
                    value={value}
                    onChange={(e) => void save.run(() => write(() => commands.setMetricValue(session.id, metric.id, Number(e.target.value))))}
                  />
                  <output className="session-metric-value">{value === 0 ? '-' : value}</output>
                </li>
              );
            })}
          </ul>
        )}
      </section>

      {deletingEvent && (
        <ConfirmDialog
          title={t('sessions.delete_event')}
          message={t('sessions.confirm_delete_event')}
          confirmLabel={t('common.delete')}
          onConfirm={() => void removeEvent(deletingEvent)}
          onCancel={() => setDeletingEvent(null)}
        />
      )}
    </div>
  );
}
