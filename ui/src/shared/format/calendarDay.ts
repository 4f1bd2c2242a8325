/**
 * Calendar days as the core keeps them: 00:00 UTC of the day, in whole seconds. They are read
 * back by their UTC day, so a day picked in Vienna is the same day in every zone; what the
 * user means by "today" is their own local day.
 */

const pad = (n: number) => String(n).padStart(2, '0');

/** Today's local day as "YYYY-MM-DD" (what a form proposes and sends). */
export function todayLocalIso(now: Date = new Date()): string {
  return `${now.getFullYear()}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}`;
}

/** "YYYY-MM-DD" of a stored day. */
export function storedDayIso(seconds: number): string {
  return new Date(seconds * 1000).toISOString().slice(0, 10);
}

/** A stored day as a Date to format with `timeZone: 'UTC'`. */
export function storedDayDate(seconds: number): Date {
  return new Date(seconds * 1000);
}

/** Formatting options that show a stored day as the day it was picked. */
export const STORED_DAY: Intl.DateTimeFormatOptions = { timeZone: 'UTC' };
