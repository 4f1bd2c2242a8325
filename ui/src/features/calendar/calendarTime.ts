/**
 * Local wall-clock days and times as the appointment form shows them. The core keeps instants
 * (Unix seconds); the form works in "YYYY-MM-DD" and "HH:MM" of the machine's zone.
 */

const pad = (n: number) => String(n).padStart(2, '0');

export const localDayOf = (d: Date) => `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
export const localClockOf = (d: Date) => `${pad(d.getHours())}:${pad(d.getMinutes())}`;
export const dateOfSeconds = (seconds: number) => new Date(seconds * 1000);
export const secondsOf = (d: Date) => Math.floor(d.getTime() / 1000);

const DAY_PATTERN = /^(\d{4})-(\d{2})-(\d{2})$/;
const CLOCK_PATTERN = /^([01]\d|2[0-3]):([0-5]\d)$/;

export const isDay = (text: string) => DAY_PATTERN.test(text) && localDate(text, '00:00') !== null;
export const isClock = (text: string) => CLOCK_PATTERN.test(text);

/** The local instant of a day and a time; null when either is not one. */
export function localDate(day: string, clock: string): Date | null {
  const d = DAY_PATTERN.exec(day);
  const c = CLOCK_PATTERN.exec(clock);
  if (!d || !c) return null;
  const date = new Date(Number(d[1]), Number(d[2]) - 1, Number(d[3]), Number(c[1]), Number(c[2]));
  // 2026-02-31 rolls into March: not a day.
  return date.getDate() === Number(d[3]) && date.getMonth() === Number(d[2]) - 1 ? date : null;
}

/** A day moved by whole calendar days (never by 24 h: a DST change would slip a day). */
export function addDays(day: string, days: number): string {
  const d = localDate(day, '12:00');
  if (!d) return day;
  d.setDate(d.getDate() + days);
  return localDayOf(d);
}

/** Now, rounded to the nearest quarter hour. */
export function roundedToQuarter(now: Date): Date {
  const d = new Date(now);
  const quarters = Math.round((d.getHours() * 60 + d.getMinutes() + d.getSeconds() / 60) / 15);
  d.setHours(0, quarters * 15, 0, 0);
  return d;
}

export interface FormTimes {
  startDay: string;
  startClock: string;
  endDay: string;
  endClock: string;
}

export function formTimesOf(start: Date, end: Date): FormTimes {
  return { startDay: localDayOf(start), startClock: localClockOf(start), endDay: localDayOf(end), endClock: localClockOf(end) };
}

const HOUR_MS = 3600_000;

/**
 * A regular appointment's new start moves its end by the same amount, so the length is kept;
 * a length of zero or less becomes one hour.
 */
export function moveRegularStart(times: FormTimes, next: Pick<FormTimes, 'startDay' | 'startClock'>, lengthMs: number | null): FormTimes {
  const newStart = localDate(next.startDay, next.startClock);
  // A half-typed start moves nothing yet; the length is the one before typing began.
  if (!newStart) return { ...times, ...next };
  const length = lengthMs ?? lengthOf(times) ?? 0;
  const end = new Date(newStart.getTime() + (length > 0 ? length : HOUR_MS));
  return { ...next, endDay: localDayOf(end), endClock: localClockOf(end) };
}

/** The length of a timed appointment in milliseconds, null while either end is not a time. */
export function lengthOf(times: FormTimes): number | null {
  const start = localDate(times.startDay, times.startClock);
  const end = localDate(times.endDay, times.endClock);
  return start && end ? end.getTime() - start.getTime() : null;
}

/** A session's end day follows its start day when both were the same. */
export function moveSessionStart(times: FormTimes, next: Pick<FormTimes, 'startDay' | 'startClock'>): FormTimes {
  const endDay = times.endDay === times.startDay ? next.startDay : times.endDay;
  return { ...times, ...next, endDay };
}

/** An all-day start after the end pushes the end to it. */
export function moveAllDayStart(times: FormTimes, startDay: string): FormTimes {
  return { ...times, startDay, endDay: isDay(startDay) && startDay > times.endDay ? startDay : times.endDay };
}

export const RECURRENCE_COUNT = { min: 2, max: 100 } as const;

/** A count typed into the recurrence field, or null when it is not a whole number in 2–100. */
export function recurrenceCountOf(text: string): number | null {
  if (!/^\d{1,3}$/.test(text.trim())) return null;
  const n = Number(text.trim());
  return n >= RECURRENCE_COUNT.min && n <= RECURRENCE_COUNT.max ? n : null;
}
