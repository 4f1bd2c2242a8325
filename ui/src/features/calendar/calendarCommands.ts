import { invoke } from '../../core/invoke';
import type { AdditionalLineInput, MainLineInput, Session, SessionMainLine } from '../session-services/types';

export type AppointmentType = 'regular' | 'session';
export type RecurrenceScope = 'this' | 'thisAndFuture' | 'all';
export type RecurrenceFrequency = 'daily' | 'weekly' | 'monthly';

export interface Appointment {
  id: string;
  subject: string;
  /** Unix seconds; the end is exclusive. */
  startTime: number;
  endTime: number;
  isAllDay: boolean;
  /** Local day of the start, "YYYY-MM-DD". */
  day: string;
  /** All-day: the last day shown (the day before the exclusive end); timed: the local day of the end. */
  lastDay: string;
  startClock: string;
  endClock: string;
  notes: string | null;
  color: string;
  profileId: string | null;
  timeZone: string;
  recurrenceRule: string | null;
  recurrence: { frequency: RecurrenceFrequency | 'yearly'; interval: number; count: number | null } | null;
  recurrenceId: string | null;
  originalAppointmentId: string | null;
  recurrenceExceptions: string[];
  appointmentType: AppointmentType;
  sessionId: string | null;
  isOnlineSession: boolean;
  isRecurring: boolean;
  isRecurrenceInstance: boolean;
  isSessionAppointment: boolean;
}

/** One box on the grid. */
export interface CalendarEvent {
  key: string;
  appointment: Appointment;
  start: number;
  end: number;
  /** The occurrence's start as ISO UTC; null when the box is not an occurrence of a master. */
  instanceDate: string | null;
  isOccurrence: boolean;
}

/** A session without appointment, shown grey and read-only. */
export interface PastSession {
  sessionId: string;
  profileId: string;
  sessionName: string;
  start: number;
  end: number;
  title: string;
  mainServiceTitle: string | null;
}

export interface CalendarRange {
  events: CalendarEvent[];
  pastSessions: PastSession[];
}

export interface RecurrenceInput {
  frequency: RecurrenceFrequency;
  /** 2 = every two weeks. */
  interval: 1 | 2;
  count: number;
}

export interface AppointmentChanges {
  subject?: string;
  start?: number;
  end?: number;
  isAllDay?: boolean;
  startDay?: string;
  lastDay?: string;
  notes?: string | null;
  color?: string;
  profileId?: string;
  isOnlineSession?: boolean;
}

export type NewAppointment =
  | { subject: string; start: number; end: number; notes?: string | null; color?: string; recurrence?: RecurrenceInput }
  | { subject: string; isAllDay: true; startDay: string; lastDay: string; notes?: string | null; color?: string; recurrence?: RecurrenceInput };

export interface NewSessionAppointment {
  profileId: string;
  start: number;
  color?: string;
  notes?: string | null;
  isOnlineSession?: boolean;
  mainService?: MainLineInput;
  additionalServices?: AdditionalLineInput[];
  recurrence?: RecurrenceInput;
  placeholder?: string;
}

export interface SessionContext {
  session: Session | null;
  mainService: SessionMainLine | null;
  askScope: boolean;
  clientLocked: boolean;
  seriesSize: number;
}

export interface DeletedRows {
  deletedAppointmentIds: string[];
  deletedSessionIds?: string[];
}

export const getCalendarRange = (from: number, to: number) => invoke<CalendarRange>('calendar.getRange', { from, to });
export const getAppointment = (id: string) => invoke<Appointment | null>('calendar.getById', { id });
export const getSessionContext = (id: string) => invoke<SessionContext>('calendar.getSessionContext', { id });
export const getSplitOverwriteCount = (id: string, instanceDate: string) =>
  invoke<{ count: number }>('calendar.getSplitOverwriteCount', { id, instanceDate });
export const detectMainService = (title: string) => invoke<{ mainServiceId: string | null }>('calendar.detectMainService', { title });
export const getSessionEnd = (start: number, units?: number, unitDurationMinutes?: number) =>
  invoke<{ end: number }>('calendar.sessionEnd', {
    start,
    ...(units !== undefined && unitDurationMinutes !== undefined ? { units, unitDurationMinutes } : {}),
  });

export const createAppointment = (data: NewAppointment) => invoke<Appointment>('calendar.create', { ...data });
export const updateAppointment = (id: string, changes: AppointmentChanges) => invoke<Appointment>('calendar.update', { id, changes });
export const resizeAppointment = (id: string, end: number) => invoke<Appointment>('calendar.resize', { id, end });
export const deleteAppointment = (id: string) => invoke<DeletedRows>('calendar.delete', { id });
export const editOccurrence = (id: string, instanceDate: string, scope: RecurrenceScope, changes: AppointmentChanges) =>
  invoke<{ appointment: Appointment }>('calendar.editOccurrence', { id, instanceDate, scope, changes });
export const deleteOccurrence = (id: string, instanceDate: string, scope: RecurrenceScope) =>
  invoke<DeletedRows>('calendar.deleteOccurrence', { id, instanceDate, scope });
export const createSessionAppointment = (data: NewSessionAppointment) =>
  invoke<{ appointments: Appointment[]; sessionIds: string[] }>('calendar.createSession', { ...data });
export const extendToSeries = (id: string, recurrence: RecurrenceInput, placeholder: string) =>
  invoke<{ appointments: Appointment[]; createdCount: number }>('calendar.extendToSeries', { id, recurrence, placeholder });
export const convertToSession = (id: string, profileId: string, mainServiceId: string | null, placeholder: string) =>
  invoke<Appointment>('calendar.convertToSession', { id, profileId, ...(mainServiceId ? { mainServiceId } : {}), placeholder });
export const duplicateAppointment = (id: string, start: number | null, copySuffix: string, placeholder: string) =>
  invoke<Appointment>('calendar.duplicate', { id, ...(start !== null ? { start } : {}), copySuffix, placeholder });
export const editSessionSeries = (id: string, instanceDate: string, scope: RecurrenceScope, changes: AppointmentChanges) =>
  invoke<{ appointments: Appointment[] }>('calendar.editSessionSeries', { id, instanceDate, scope, changes });
export const deleteSessionSeries = (id: string, instanceDate: string, scope: RecurrenceScope) =>
  invoke<DeletedRows>('calendar.deleteSessionSeries', { id, instanceDate, scope });

