import { DEFAULT_APPOINTMENT_COLOR } from './appointmentColors';
import type { FormValues } from './appointmentFormModel';
import type { AppointmentChanges, RecurrenceScope } from './calendarCommands';
import type { PickedAppointment } from './calendarSelection';
import { addDays, formTimesOf, localDate, localDayOf, roundedToQuarter } from './calendarTime';
import { NO_PENDING_SERVICES } from './pendingServices';

const blank: Omit<FormValues, 'type' | 'times' | 'isAllDay'> = {
  subject: '',
  profileId: '',
  isOnlineSession: false,
  color: DEFAULT_APPOINTMENT_COLOR,
  notes: '',
  repeat: false,
  frequency: 'weekly',
  countText: '10',
  pending: NO_PENDING_SERVICES,
};

const SESSION_MINUTES = 50;

/**
 * A new appointment from a selection: the all-day row of a day or week view gives an all-day
 * appointment over the selected days (the exclusive end shown as the last day); anything else a
 * timed one. Without a selection: now, rounded to the quarter hour, for 50 minutes.
 */
export function newFormValues(selection: { start: Date; end: Date; allDayRow: boolean } | null, now = new Date()): FormValues {
  if (selection?.allDayRow) {
    const startDay = localDayOf(selection.start);
    const lastDay = addDays(localDayOf(selection.end), -1);
    return { ...blank, type: 'regular', isAllDay: true, times: { startDay, startClock: '', endDay: lastDay < startDay ? startDay : lastDay, endClock: '' } };
  }
  const start = selection?.start ?? roundedToQuarter(now);
  const end = selection?.end ?? new Date(start.getTime() + SESSION_MINUTES * 60_000);
  return { ...blank, type: 'session', isAllDay: false, times: formTimesOf(start, end) };
}

/**
 * The form for an existing appointment. A single event of a series (this, this and future)
 * starts at the clicked occurrence with the master's length; "all" shows the master's own times.
 */
export function editFormValues(picked: PickedAppointment, scope: RecurrenceScope | null): FormValues {
  const a = picked.appointment;
  const length = a.endTime - a.startTime;
  const startSeconds = scope === 'all' || picked.instanceDate === null ? a.startTime : picked.start;
  const start = new Date(startSeconds * 1000);
  const end = new Date((startSeconds + length) * 1000);
  const times = a.isAllDay
    ? { startDay: localDayOf(start), startClock: '', endDay: addDays(localDayOf(end), -1) < localDayOf(start) ? localDayOf(start) : addDays(localDayOf(end), -1), endClock: '' }
    : formTimesOf(start, end);
  return {
    ...blank,
    type: a.appointmentType,
    subject: a.subject,
    isAllDay: a.isAllDay,
    times,
    profileId: a.profileId ?? '',
    isOnlineSession: a.isOnlineSession,
    color: a.color,
    notes: a.notes ?? '',
  };
}

const secondsOfLocal = (day: string, clock: string) => {
  const d = localDate(day, clock);
  return d ? Math.floor(d.getTime() / 1000) : null;
};

export function startSecondsOf(values: FormValues): number | null {
  return secondsOfLocal(values.times.startDay, values.isAllDay ? '00:00' : values.times.startClock);
}

/** Every field of a regular appointment as the form holds it. */
export function regularFields(values: FormValues): AppointmentChanges {
  const notes = values.notes.trim() === '' ? null : values.notes;
  const times: AppointmentChanges = values.isAllDay
    ? { isAllDay: true, startDay: values.times.startDay, lastDay: values.times.endDay }
    : { isAllDay: false, start: secondsOfLocal(values.times.startDay, values.times.startClock)!, end: secondsOfLocal(values.times.endDay, values.times.endClock)! };
  return { subject: values.subject.trim(), ...times, notes, color: values.color };
}

/** What differs between two form states; a session's subject and end are the core's to derive. */
export function changedFields(before: FormValues, after: FormValues): AppointmentChanges {
  const changes: AppointmentChanges = {};
  const notes = after.notes.trim() === '' ? null : after.notes;
  if (after.notes !== before.notes) changes.notes = notes;
  if (after.color !== before.color) changes.color = after.color;
  if (after.type === 'session') {
    const start = startSecondsOf(after);
    if (start !== null && start !== startSecondsOf(before)) changes.start = start;
    if (after.isOnlineSession !== before.isOnlineSession) changes.isOnlineSession = after.isOnlineSession;
    if (after.profileId !== before.profileId && after.profileId) changes.profileId = after.profileId;
    return changes;
  }
  const full = regularFields(after);
  const was = regularFields(before);
  if (full.subject !== was.subject) changes.subject = full.subject;
  const timesChanged =
    full.isAllDay !== was.isAllDay || full.start !== was.start || full.end !== was.end || full.startDay !== was.startDay || full.lastDay !== was.lastDay;
  if (timesChanged) {
    const { isAllDay, start, end, startDay, lastDay } = full;
    Object.assign(changes, isAllDay ? { isAllDay, startDay, lastDay } : { isAllDay, start, end });
  }
  return changes;
}
