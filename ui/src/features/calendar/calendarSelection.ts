import type { Appointment, CalendarEvent } from './calendarCommands';

/** The appointment the user picked, with the box they picked it from. */
export interface PickedAppointment {
  appointment: Appointment;
  /** The box's own times: an occurrence's, not the master's. */
  start: number;
  end: number;
  /** The clicked occurrence's start (ISO UTC) for a regular master; null otherwise. */
  instanceDate: string | null;
}

export const pickedFromEvent = (event: CalendarEvent): PickedAppointment => ({
  appointment: event.appointment,
  start: event.start,
  end: event.end,
  instanceDate: event.instanceDate,
});

export const pickedFromAppointment = (appointment: Appointment): PickedAppointment => ({
  appointment,
  start: appointment.startTime,
  end: appointment.endTime,
  instanceDate: null,
});

export const isoOfSeconds = (seconds: number) => new Date(seconds * 1000).toISOString();

/** A regular master asks which of its events a change means. */
export const isRegularSeries = (picked: PickedAppointment) =>
  !picked.appointment.isSessionAppointment && picked.appointment.isRecurring && picked.instanceDate !== null;
