const QUARTER_MS = 15 * 60 * 1000;
const DAY_MS = 24 * 60 * 60 * 1000;

/** Half up to a multiple of 15 minutes; seconds and milliseconds count towards the half. */
export function roundToNearest15Minutes(date: Date): Date {
  const result = new Date(date);
  const withinHour = (result.getMinutes() * 60 + result.getSeconds()) * 1000 + result.getMilliseconds();
  const rounded = Math.floor((withinHour + QUARTER_MS / 2) / QUARTER_MS) * 15;
  result.setMinutes(rounded, 0, 0); // 60 rolls into the next hour
  return result;
}

export function startOfDay(date: Date): Date {
  const result = new Date(date);
  result.setHours(0, 0, 0, 0);
  return result;
}

/** The local calendar day as a day count, whatever the hours of that day (23, 24 or 25). */
function dayNumber(date: Date): number {
  return Date.UTC(date.getFullYear(), date.getMonth(), date.getDate()) / DAY_MS;
}

/**
 * Whole calendar days from the due day to today, never below 0: due yesterday at 23:30 is
 * one day overdue at 00:15, and a day of 23 or 25 hours still counts as one.
 */
export function daysOverdue(due: Date, now: Date): number {
  return Math.max(0, dayNumber(now) - dayNumber(due));
}

/** "00:00" to "23:45". */
export const QUARTER_HOURS: readonly string[] = Array.from({ length: 96 }, (_, i) => {
  const minutes = i * 15;
  return `${String(Math.floor(minutes / 60)).padStart(2, '0')}:${String(minutes % 60).padStart(2, '0')}`;
});

const SNAP_FALLBACK = '08:00';

/** The next (1) or previous (-1) quarter hour, a full step when already on one; wraps at midnight. */
export function snapToQuarterHour(time: string, direction: 1 | -1): string {
  const match = /^(\d{1,2}):(\d{2})/.exec(time);
  if (!match) return SNAP_FALLBACK;
  const hours = Number(match[1]);
  const minutes = Number(match[2]);
  if (hours > 23 || minutes > 59) return SNAP_FALLBACK;
  const total = hours * 60 + minutes;
  const snapped = direction === 1 ? (Math.floor(total / 15) + 1) * 15 : (Math.ceil(total / 15) - 1) * 15;
  const wrapped = ((snapped % 1440) + 1440) % 1440;
  return QUARTER_HOURS[wrapped / 15] ?? SNAP_FALLBACK;
}
