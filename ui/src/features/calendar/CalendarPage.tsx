import type { DateSelectArg, EventDropArg } from '@fullcalendar/core';
import type { EventResizeDoneArg } from '@fullcalendar/interaction';
import type FullCalendar from '@fullcalendar/react';
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useNavigate, useSearchParams } from 'react-router';
import { CommandError } from '../../core/invoke';
import { createLogger } from '../../core/logging/logger';
import { useAuthStore } from '../../core/session/authStore';
import { ConfirmDialog } from '../../shared/dialog/ConfirmDialog';
import { snackbar } from '../../shared/toasts/snackbar';
import { useHolidays } from '../holidays/useHolidays';
import { listProfiles, type ProfileListItem } from '../profiles/profileCommands';
import { DEFAULT_PROFILE_FILTER } from '../profiles/profileListStore';
import type { SessionMainLine } from '../session-services/types';
import { AppointmentDetailDialog } from './AppointmentDetailDialog';
import { AppointmentForm } from './AppointmentForm';
import type { FormValues } from './appointmentFormModel';
import { recurrenceOf } from './appointmentFormModel';
import * as commands from './calendarCommands';
import type { AppointmentChanges, RecurrenceScope } from './calendarCommands';
import { CalendarGrid, type GridItem } from './CalendarGrid';
import { isoOfSeconds, isRegularSeries, pickedFromAppointment, pickedFromEvent, type PickedAppointment } from './calendarSelection';
import { useCalendarStore } from './calendarStore';
import { addDays, localDayOf } from './calendarTime';
import { CALENDAR_VIEWS, type CalendarView } from './calendarViewStorage';
import { ConvertToSessionDialog } from './ConvertToSessionDialog';
import { ScopeDialog } from './ScopeDialog';
import { ExtendSeriesDialog } from './ExtendSeriesDialog';
import { changedFields, editFormValues, newFormValues, regularFields, startSecondsOf } from './formInitial';
import { pendingServicesArgs } from './pendingServices';
import './calendar.css';

const log = createLogger('calendar');

interface FormState {
  creating: boolean;
  initial: FormValues;
  picked: PickedAppointment | null;
  /** A regular master's chosen scope. */
  scope: RecurrenceScope | null;
  /** A session series' chosen scope. */
  seriesScope: RecurrenceScope | null;
  clientLocked: boolean;
  sessionMain: SessionMainLine | null;
}

type Flow =
  | { kind: 'none' }
  | { kind: 'detail'; picked: PickedAppointment }
  | { kind: 'scope'; purpose: 'edit' | 'delete'; picked: PickedAppointment; series: 'regular' | 'session'; context: commands.SessionContext | null }
  | { kind: 'splitConfirm'; picked: PickedAppointment; count: number }
  | { kind: 'form'; form: FormState }
  | { kind: 'deleteSession'; picked: PickedAppointment }
  | { kind: 'convert'; picked: PickedAppointment }
  | { kind: 'extend'; picked: PickedAppointment };

const VIEW_LABEL = { timeGridDay: 'calendar.view_day', timeGridWeek: 'calendar.view_week', dayGridMonth: 'calendar.view_month' } as const;
const seconds = (d: Date) => Math.floor(d.getTime() / 1000);
const codeOf = (e: unknown) => (e instanceof CommandError ? e.code : '');

export function CalendarPage() {
  const { t, i18n } = useTranslation();
  const navigate = useNavigate();
  const [params, setParams] = useSearchParams();
  const grid = useRef<FullCalendar>(null);
  const view = useCalendarStore((s) => s.view);
  const events = useCalendarStore((s) => s.events);
  const pastSessions = useCalendarStore((s) => s.pastSessions);
  const range = useCalendarStore((s) => s.range);
  const user = useAuthStore((s) => s.user);
  const [title, setTitle] = useState('');
  const [flow, setFlow] = useState<Flow>({ kind: 'none' });
  const [busy, setBusy] = useState(false);
  const [clients, setClients] = useState<ProfileListItem[]>([]);
  const initialDate = useRef(params.get('date') ?? undefined).current;
  // The grid's end is exclusive; holidays are read by calendar day, both ends included.
  const holidayFrom = range ? localDayOf(new Date(range.from * 1000)) : null;
  const holidayTo = range ? addDays(localDayOf(new Date(range.to * 1000)), -1) : null;
  const holidayRange = useMemo(
    () => (holidayFrom && holidayTo ? { from: holidayFrom, to: holidayTo < holidayFrom ? holidayFrom : holidayTo } : null),
    [holidayFrom, holidayTo],
  );
  const holidays = useHolidays(holidayRange);

  const locale = i18n.resolvedLanguage === 'en' ? 'en-gb' : user?.country?.toUpperCase() === 'AT' ? 'de-at' : 'de';
  const reload = useCallback(() => useCalendarStore.getState().reload(), []);
  const close = () => setFlow({ kind: 'none' });
  const failed = (e: unknown, what: string) => {
    log.warn(what, e);
    snackbar.error(t('common.something_went_wrong'));
  };

  // Opening the screen reads the core again, whatever was shown before.
  useState(() => useCalendarStore.getState().forgetRange());

  // Clients for the pickers and the detail view, in the client list's order.
  useEffect(() => {
    let live = true;
    listProfiles({ ...DEFAULT_PROFILE_FILTER })
      .then((list) => live && setClients(list.items))
      .catch((e) => log.warn('loading clients failed', e));
    return () => {
      live = false;
    };
  }, []);

  // A deep link opens the appointment once it is loaded; both keys leave the address.
  const deepLinkId = params.get('appointmentId');
  useEffect(() => {
    if (!deepLinkId && !params.get('date')) return;
    const date = params.get('date');
    if (date && /^\d{4}-\d{2}-\d{2}$/.test(date)) grid.current?.getApi().gotoDate(date);
    let live = true;
    const clear = () =>
      setParams(
        (p) => {
          p.delete('appointmentId');
          p.delete('date');
          return p;
        },
        { replace: true },
      );
    if (!deepLinkId) {
      clear();
      return;
    }
    commands
      .getAppointment(deepLinkId)
      .then((a) => {
        if (!live) return;
        if (a) setFlow({ kind: 'detail', picked: pickedFromAppointment(a) });
        clear();
      })
      .catch(() => live && clear());
    return () => {
      live = false;
    };
  }, [deepLinkId]); // eslint-disable-line react-hooks/exhaustive-deps

  /** Runs a command; the grid reads the core again whatever the outcome. */
  async function run<T>(work: () => Promise<T>): Promise<{ ok: true; value: T } | { ok: false; error: unknown }> {
    setBusy(true);
    try {
      return { ok: true, value: await work() };
    } catch (error) {
      return { ok: false, error };
    } finally {
      setBusy(false);
      void reload();
    }
  }

  const api = () => grid.current?.getApi();
  function changeView(next: CalendarView) {
    useCalendarStore.getState().setView(next);
    api()?.changeView(next);
  }

  // ---- grid interactions ----

  function onSelect(arg: DateSelectArg) {
    api()?.unselect();
    const allDayRow = arg.allDay && arg.view.type !== 'dayGridMonth';
    setFlow({ kind: 'form', form: blankForm(newFormValues({ start: arg.start, end: arg.end, allDayRow })) });
  }

  function onItemClick(item: GridItem) {
    if (item.kind === 'past') void navigate(`/sessions/${encodeURIComponent(item.session.sessionId)}`);
    else if (item.kind === 'appointment') setFlow({ kind: 'detail', picked: pickedFromEvent(item.event) });
  }

  async function onDrop(arg: EventDropArg, item: GridItem) {
    if (item.kind !== 'appointment' || !arg.event.start) return arg.revert();
    const a = item.event.appointment;
    // A session always has a time: the all-day row takes no sessions.
    if (a.isSessionAppointment && arg.event.allDay) return arg.revert();
    const start = seconds(arg.event.start);
    const end = arg.event.end ? seconds(arg.event.end) : start + (item.event.end - item.event.start);
    let changes: AppointmentChanges;
    if (a.isSessionAppointment) changes = { start };
    else if (arg.event.allDay) {
      const startDay = localDayOf(arg.event.start);
      const lastDay = arg.event.end ? addDays(localDayOf(arg.event.end), -1) : startDay;
      changes = { isAllDay: true, startDay, lastDay: lastDay < startDay ? startDay : lastDay };
    } else changes = { isAllDay: false, start, end };
    const outcome = await run<unknown>(() =>
      item.event.isOccurrence && item.event.instanceDate
        ? commands.editOccurrence(a.id, item.event.instanceDate, 'this', changes)
        : commands.updateAppointment(a.id, changes),
    );
    if (!outcome.ok) {
      arg.revert();
      failed(outcome.error, 'moving an appointment failed');
    }
  }

  async function onResize(arg: EventResizeDoneArg, item: GridItem) {
    if (item.kind !== 'appointment' || !arg.event.start || !arg.event.end) return arg.revert();
    const a = item.event.appointment;
    if (a.isSessionAppointment) {
      arg.revert();
      snackbar.warning(t('calendar.duration_set_by_main_service'));
      return;
    }
    const end = seconds(arg.event.end);
    const allDayChanges = { isAllDay: true, startDay: localDayOf(arg.event.start), lastDay: addDays(localDayOf(arg.event.end), -1) };
    const outcome = await run<unknown>(() => {
      if (item.event.isOccurrence && item.event.instanceDate)
        return commands.editOccurrence(a.id, item.event.instanceDate, 'this', a.isAllDay ? allDayChanges : { start: seconds(arg.event.start!), end });
      return a.isAllDay ? commands.updateAppointment(a.id, allDayChanges) : commands.resizeAppointment(a.id, end);
    });
    if (!outcome.ok) {
      arg.revert();
      if (codeOf(outcome.error) === 'DURATION_SET_BY_MAIN_SERVICE') snackbar.warning(t('calendar.duration_set_by_main_service'));
      else failed(outcome.error, 'resizing an appointment failed');
    }
  }

  // ---- detail actions ----

  function blankForm(initial: FormValues): FormState {
    return { creating: true, initial, picked: null, scope: null, seriesScope: null, clientLocked: false, sessionMain: null };
  }

  async function startEdit(picked: PickedAppointment) {
    if (isRegularSeries(picked)) {
      setFlow({ kind: 'scope', purpose: 'edit', picked, series: 'regular', context: null });
      return;
    }
    if (picked.appointment.isSessionAppointment) {
      const answer = await run(() => commands.getSessionContext(picked.appointment.id));
      if (!answer.ok) return failed(answer.error, 'reading the session failed');
      const context = answer.value;
      if (context.askScope) setFlow({ kind: 'scope', purpose: 'edit', picked, series: 'session', context });
      else openEditForm(picked, null, null, context);
      return;
    }
    openEditForm(picked, null, null, null);
  }

  function openEditForm(picked: PickedAppointment, scope: RecurrenceScope | null, seriesScope: RecurrenceScope | null, context: commands.SessionContext | null) {
    setFlow({
      kind: 'form',
      form: {
        creating: false,
        initial: editFormValues(picked, scope),
        picked,
        scope,
        seriesScope,
        clientLocked: context?.clientLocked ?? false,
        sessionMain: context?.mainService ?? null,
      },
    });
  }

  async function chooseScope(current: Extract<Flow, { kind: 'scope' }>, scope: RecurrenceScope) {
    const { picked } = current;
    if (current.purpose === 'delete') return deleteWithScope(current, scope);
    if (current.series === 'session') return openEditForm(picked, null, scope, current.context);
    if (scope === 'thisAndFuture' && picked.instanceDate) {
      const answer = await run(() => commands.getSplitOverwriteCount(picked.appointment.id, picked.instanceDate!));
      if (!answer.ok) return failed(answer.error, 'reading changed occurrences failed');
      if (answer.value.count > 0) return setFlow({ kind: 'splitConfirm', picked, count: answer.value.count });
    }
    openEditForm(picked, scope, null, null);
  }

  async function startDelete(picked: PickedAppointment) {
    const a = picked.appointment;
    if (isRegularSeries(picked)) return setFlow({ kind: 'scope', purpose: 'delete', picked, series: 'regular', context: null });
    if (a.isSessionAppointment) {
      const answer = await run(() => commands.getSessionContext(a.id));
      if (!answer.ok) return failed(answer.error, 'reading the session failed');
      if (answer.value.askScope) return setFlow({ kind: 'scope', purpose: 'delete', picked, series: 'session', context: answer.value });
      return setFlow({ kind: 'deleteSession', picked });
    }
    const outcome = await run(() => commands.deleteAppointment(a.id));
    if (outcome.ok) close();
    else failed(outcome.error, 'deleting an appointment failed');
  }

  function billedMessage(error: unknown) {
    const details = error instanceof CommandError ? error.details : {};
    const billed = Number(details.billed ?? 1);
    const total = Number(details.total ?? 1);
    return total > 1 ? t('calendar.cannot_delete_billed_bulk', { billed, total }) : t('calendar.cannot_delete_with_protocol');
  }

  async function deleteWithScope(current: Extract<Flow, { kind: 'scope' }>, scope: RecurrenceScope) {
    const { picked } = current;
    const a = picked.appointment;
    const outcome = await run(() =>
      current.series === 'session'
        ? commands.deleteSessionSeries(a.id, isoOfSeconds(picked.start), scope)
        : commands.deleteOccurrence(a.id, picked.instanceDate!, scope),
    );
    if (outcome.ok) return close();
    if (codeOf(outcome.error) === 'CANNOT_DELETE_BILLED_SESSION_APPOINTMENT') snackbar.error(billedMessage(outcome.error));
    else failed(outcome.error, 'deleting a series failed');
  }

  async function deleteSession(picked: PickedAppointment) {
    const outcome = await run(() => commands.deleteAppointment(picked.appointment.id));
    if (outcome.ok) return close();
    if (codeOf(outcome.error) === 'CANNOT_DELETE_BILLED_SESSION_APPOINTMENT') snackbar.error(t('calendar.cannot_delete_with_protocol'));
    else failed(outcome.error, 'deleting a session appointment failed');
    close();
  }

  async function duplicate(picked: PickedAppointment) {
    const outcome = await run(() =>
      commands.duplicateAppointment(picked.appointment.id, picked.start, t('calendar.copy_suffix'), t('calendar.type_session')),
    );
    if (outcome.ok) {
      snackbar.success(t('calendar.duplicate_success'));
      close();
    } else {
      log.warn('duplicating an appointment failed', outcome.error);
      snackbar.error(t('calendar.duplicate_error'));
    }
  }

  function openSession(picked: PickedAppointment) {
    const sessionId = picked.appointment.sessionId;
    close();
    if (sessionId) void navigate(`/sessions/${encodeURIComponent(sessionId)}`);
  }

  async function convert(picked: PickedAppointment, profileId: string, mainServiceId: string) {
    const outcome = await run(() => commands.convertToSession(picked.appointment.id, profileId, mainServiceId, t('calendar.type_session')));
    if (outcome.ok) {
      snackbar.success(t('calendar.convert_to_session_success'));
      close();
    } else {
      log.warn('converting an appointment failed', outcome.error);
      snackbar.error(t('calendar.convert_to_session_error'));
    }
  }

  async function startExtend(picked: PickedAppointment) {
    const answer = await run(() => commands.getSessionContext(picked.appointment.id));
    if (!answer.ok || !answer.value.session) return failed(answer.ok ? null : answer.error, 'reading the session failed');
    if (answer.value.session.recurrenceId) return snackbar.info(t('calendar.extend_to_series_already'));
    setFlow({ kind: 'extend', picked });
  }

  async function extend(picked: PickedAppointment, recurrence: commands.RecurrenceInput) {
    const outcome = await run(() => commands.extendToSeries(picked.appointment.id, recurrence, t('calendar.type_session')));
    if (outcome.ok) {
      const count = outcome.value.createdCount;
      snackbar.success(count === 1 ? t('calendar.extend_to_series_success_one') : t('calendar.extend_to_series_success_other', { count }));
      close();
    } else {
      log.warn('extending to a series failed', outcome.error);
      snackbar.error(codeOf(outcome.error) === 'ALREADY_IN_SERIES' ? t('calendar.extend_to_series_already') : t('calendar.extend_to_series_error'));
    }
  }

  // ---- saving the form ----

  async function save(form: FormState, values: FormValues) {
    const placeholder = t('calendar.type_session');
    const recurrence = recurrenceOf(values) ?? undefined;
    const outcome = await run<unknown>(async () => {
      if (form.creating) {
        if (values.type === 'regular') {
          const fields = regularFields(values);
          const notesAndColor = { notes: fields.notes ?? null, color: values.color, ...(recurrence ? { recurrence } : {}) };
          return fields.isAllDay
            ? commands.createAppointment({ subject: fields.subject!, isAllDay: true, startDay: fields.startDay!, lastDay: fields.lastDay!, ...notesAndColor })
            : commands.createAppointment({ subject: fields.subject!, start: fields.start!, end: fields.end!, ...notesAndColor });
        }
        return commands.createSessionAppointment({
          profileId: values.profileId,
          start: startSecondsOf(values)!,
          color: values.color,
          notes: values.notes.trim() === '' ? null : values.notes,
          isOnlineSession: values.isOnlineSession,
          ...pendingServicesArgs(values.pending),
          ...(recurrence ? { recurrence } : {}),
          placeholder,
        });
      }
      const picked = form.picked!;
      const a = picked.appointment;
      const changes = form.scope ? regularFields(values) : changedFields(form.initial, values);
      // A new client of a session is a transfer of that one session, never of the series.
      if (a.isSessionAppointment && changes.profileId) {
        await commands.updateAppointment(a.id, { profileId: changes.profileId });
        delete changes.profileId;
      }
      if (Object.keys(changes).length === 0) return null;
      if (form.seriesScope) return commands.editSessionSeries(a.id, isoOfSeconds(picked.start), form.seriesScope, changes);
      if (form.scope && picked.instanceDate) return commands.editOccurrence(a.id, picked.instanceDate, form.scope, changes);
      return commands.updateAppointment(a.id, changes);
    });
    if (!outcome.ok) failed(outcome.error, 'saving an appointment failed');
    close();
  }

  const clientOf = (id: string | null) => clients.find((c) => c.id === id) ?? null;
  const viewButtons = useMemo(() => CALENDAR_VIEWS, []);

  return (
    <div className="calendar-page">
      <div className="calendar-toolbar" role="toolbar" aria-label={t('nav.calendar')}>
        <div className="calendar-toolbar-group">
          <button type="button" className="button" onClick={() => api()?.today()}>
            {t('calendar.today')}
          </button>
          <button type="button" className="button" aria-label={t('calendar.previous')} onClick={() => api()?.prev()}>
            ‹
          </button>
          <button type="button" className="button" aria-label={t('calendar.next')} onClick={() => api()?.next()}>
            ›
          </button>
        </div>
        <h2 className="calendar-title" aria-live="polite">
          {title}
        </h2>
        <div className="calendar-toolbar-group" role="group" aria-label={t('calendar.views')}>
          {viewButtons.map((v) => (
            <button key={v} type="button" className={v === view ? 'button button-primary' : 'button'} aria-pressed={v === view} onClick={() => changeView(v)}>
              {t(VIEW_LABEL[v])}
            </button>
          ))}
          <button type="button" className="button button-primary" onClick={() => setFlow({ kind: 'form', form: blankForm(newFormValues(null)) })}>
            {t('calendar.new_appointment')}
          </button>
        </div>
      </div>
      <div className="calendar-grid">
        <CalendarGrid
          ref={grid}
          view={view}
          initialDate={initialDate}
          locale={locale}
          events={events}
          pastSessions={pastSessions}
          holidays={holidays}
          clients={clients}
          onRange={(start, end, rangeTitle) => {
            setTitle(rangeTitle);
            void useCalendarStore.getState().showRange({ from: seconds(start), to: seconds(end) });
          }}
          onSelect={onSelect}
          onItemClick={onItemClick}
          onDrop={(arg, item) => void onDrop(arg, item)}
          onResize={(arg, item) => void onResize(arg, item)}
        />
      </div>

      {flow.kind === 'detail' && (
        <AppointmentDetailDialog
          picked={flow.picked}
          client={clientOf(flow.picked.appointment.profileId)}
          busy={busy}
          onClose={close}
          onEdit={() => void startEdit(flow.picked)}
          onDuplicate={() => void duplicate(flow.picked)}
          onDelete={() => void startDelete(flow.picked)}
          onOpenSession={() => openSession(flow.picked)}
          onConvert={() => setFlow({ kind: 'convert', picked: flow.picked })}
        />
      )}
      {flow.kind === 'scope' && <ScopeDialogFor flow={flow} onChoose={(scope) => void chooseScope(flow, scope)} onCancel={close} />}
      {flow.kind === 'splitConfirm' && (
        <ConfirmDialog
          title={t('calendar.confirm_split_overwrite_title')}
          message={flow.count === 1 ? t('calendar.confirm_split_overwrite_one') : t('calendar.confirm_split_overwrite_other', { count: flow.count })}
          confirmLabel={t('calendar.continue')}
          onConfirm={() => openEditForm(flow.picked, 'thisAndFuture', null, null)}
          onCancel={close}
        />
      )}
      {flow.kind === 'deleteSession' && (
        <ConfirmDialog
          title={t('calendar.delete_session_event')}
          message={t('calendar.confirm_delete_session_event')}
          confirmLabel={t('common.delete')}
          busy={busy}
          onConfirm={() => void deleteSession(flow.picked)}
          onCancel={close}
        />
      )}
      {flow.kind === 'convert' && (
        <ConvertToSessionDialog
          appointment={flow.picked.appointment}
          clients={clients}
          busy={busy}
          onConvert={(profileId, mainServiceId) => void convert(flow.picked, profileId, mainServiceId)}
          onCancel={close}
        />
      )}
      {flow.kind === 'extend' && <ExtendSeriesDialog busy={busy} onConfirm={(r) => void extend(flow.picked, r)} onCancel={close} />}
      {flow.kind === 'form' && (
        <AppointmentForm
          creating={flow.form.creating}
          initial={flow.form.initial}
          clients={clients}
          clientLocked={flow.form.clientLocked}
          showRecurrence={flow.form.creating || (!flow.form.picked?.appointment.isRecurring && !flow.form.picked?.appointment.isSessionAppointment)}
          sessionMain={flow.form.sessionMain}
          busy={busy}
          onSave={(values) => void save(flow.form, values)}
          onCancel={close}
          onOpenSession={flow.form.picked?.appointment.isSessionAppointment ? () => openSession(flow.form.picked!) : undefined}
          onExtendSeries={flow.form.picked?.appointment.isSessionAppointment ? () => void startExtend(flow.form.picked!) : undefined}
        />
      )}
    </div>
  );
}

function ScopeDialogFor({ flow, onChoose, onCancel }: { flow: Extract<Flow, { kind: 'scope' }>; onChoose(scope: RecurrenceScope): void; onCancel(): void }) {
  return <ScopeDialog purpose={flow.purpose} onChoose={onChoose} onCancel={onCancel} />;
}
