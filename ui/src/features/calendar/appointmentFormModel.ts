import type { AppointmentType, RecurrenceFrequency, RecurrenceInput } from './calendarCommands';
import { isClock, isDay, localDate, recurrenceCountOf, type FormTimes } from './calendarTime';
import type { PendingServices } from './pendingServices';

export type RecurrenceChoice = 'daily' | 'weekly' | 'biweekly' | 'monthly';

export interface FormValues {
  type: AppointmentType;
  subject: string;
  times: FormTimes;
  isAllDay: boolean;
  profileId: string;
  isOnlineSession: boolean;
  color: string;
  notes: string;
  repeat: boolean;
  frequency: RecurrenceChoice;
  countText: string;
  pending: PendingServices;
}

export const SUBJECT_MAX = 500;
export const NOTES_MAX = 10000;

export function recurrenceOf(values: Pick<FormValues, 'repeat' | 'frequency' | 'countText'>): RecurrenceInput | null {
  if (!values.repeat) return null;
  const count = recurrenceCountOf(values.countText);
  if (count === null) return null;
  const frequency: RecurrenceFrequency = values.frequency === 'biweekly' ? 'weekly' : values.frequency;
  return { frequency, interval: values.frequency === 'biweekly' ? 2 : 1, count };
}

export type FieldProblem = 'required' | 'endBeforeStart' | 'timeInvalid' | 'countInvalid' | 'mainRequired' | 'tooLong';
export type Problems = Partial<Record<'subject' | 'profileId' | 'startDay' | 'startClock' | 'endDay' | 'endClock' | 'count' | 'main' | 'notes', FieldProblem>>;

/** What stops a save, per field. `creating` asks for a main service on new sessions. */
export function problemsOf(values: FormValues, creating: boolean): Problems {
  const p: Problems = {};
  const { times } = values;
  if (!isDay(times.startDay)) p.startDay = 'required';
  if (!values.isAllDay || values.type === 'session') {
    if (times.startClock === '') p.startClock = 'required';
    else if (!isClock(times.startClock)) p.startClock = 'timeInvalid';
  }
  if (values.notes.length > NOTES_MAX) p.notes = 'tooLong';
  if (values.repeat && recurrenceCountOf(values.countText) === null) p.count = 'countInvalid';
  if (values.type === 'session') {
    if (!values.profileId) p.profileId = 'required';
    if (creating && !values.pending.main) p.main = 'mainRequired';
    return p;
  }
  if (values.subject.trim() === '') p.subject = 'required';
  else if (values.subject.length > SUBJECT_MAX) p.subject = 'tooLong';
  if (!isDay(times.endDay)) p.endDay = 'required';
  if (values.isAllDay) {
    if (!p.startDay && !p.endDay && times.endDay < times.startDay) p.endDay = 'endBeforeStart';
    return p;
  }
  if (times.endClock === '') p.endClock = 'required';
  else if (!isClock(times.endClock)) p.endClock = 'timeInvalid';
  const start = localDate(times.startDay, times.startClock);
  const end = localDate(times.endDay, times.endClock);
  if (start && end && end.getTime() <= start.getTime()) p.endClock = 'endBeforeStart';
  return p;
}
