import type { BilledFilter, Session, SessionFilter, SortSessionBy } from './sessionCommands';

export type SortField = 'date' | 'name';
export type SortDirection = 'asc' | 'desc';

export const SORT_FIELDS: readonly SortField[] = ['date', 'name'];
export const BILLED_FILTERS: readonly BilledFilter[] = ['all', 'billed', 'unbilled'];

export const DEFAULT_SESSION_FILTER: Readonly<SessionFilter> = Object.freeze({
  sortBy: 'date_asc',
  billedFilter: 'all',
  searchTerm: '',
  startDate: null,
  endDate: null,
});

export function splitSort(sortBy: SortSessionBy): { field: SortField; direction: SortDirection } {
  const [field, direction] = sortBy.split('_') as [SortField, SortDirection];
  return { field, direction };
}

export const joinSort = (field: SortField, direction: SortDirection): SortSessionBy => `${field}_${direction}`;

export function toggleDirection(sortBy: SortSessionBy): SortSessionBy {
  const { field, direction } = splitSort(sortBy);
  return joinSort(field, direction === 'asc' ? 'desc' : 'asc');
}

export const isSortDefault = (filter: SessionFilter) => filter.sortBy === DEFAULT_SESSION_FILTER.sortBy;
export const isBilledFilterDefault = (filter: SessionFilter) => filter.billedFilter === DEFAULT_SESSION_FILTER.billedFilter;
export const hasDateRange = (filter: SessionFilter) => filter.startDate !== null || filter.endDate !== null;

/** The zone the user works in: the one the machine runs in. */
export function userTimeZone(): string {
  return Intl.DateTimeFormat().resolvedOptions().timeZone;
}

/** The calendar day of an instant in a zone, YYYY-MM-DD. */
export function dayInZone(now: Date, timeZone: string): string {
  const parts = new Intl.DateTimeFormat('en-CA', { timeZone, year: 'numeric', month: '2-digit', day: '2-digit' }).formatToParts(now);
  const get = (type: string) => parts.find((p) => p.type === type)?.value ?? '';
  return `${get('year')}-${get('month')}-${get('day')}`;
}

/** First and last day of the month the instant falls in, in that zone. */
export function monthRangeInZone(now: Date, timeZone: string): { startDate: string; endDate: string } {
  const [year, month] = dayInZone(now, timeZone).split('-').map(Number) as [number, number];
  // Day 0 of the next month is the last of this one; counted on the UTC calendar, no hours involved.
  const last = new Date(Date.UTC(year, month, 0)).getUTCDate();
  const mm = String(month).padStart(2, '0');
  return { startDate: `${year}-${mm}-01`, endDate: `${year}-${mm}-${String(last).padStart(2, '0')}` };
}

export function isFromTodayActive(filter: SessionFilter, today: string): boolean {
  return filter.startDate === today && filter.endDate === null;
}

/** "From today" switches between the open range from today and no range. */
export function fromTodayChange(filter: SessionFilter, today: string): Pick<SessionFilter, 'startDate' | 'endDate'> {
  return isFromTodayActive(filter, today) ? { startDate: null, endDate: null } : { startDate: today, endDate: null };
}

/**
 * The session to highlight after a load: the kept one when it is still listed, else the first
 * from today on, else the latest before today.
 */
export function pickSession(sessions: readonly Session[], current: string | null, today: string): string | null {
  if (current && sessions.some((s) => s.id === current)) return current;
  const upcoming = sessions.filter((s) => s.day >= today);
  if (upcoming.length > 0) return upcoming.reduce((a, b) => (b.time < a.time ? b : a)).id;
  if (sessions.length === 0) return null;
  return sessions.reduce((a, b) => (b.time > a.time ? b : a)).id;
}

export interface MonthGroup {
  /** YYYY-MM of the sessions' local days. */
  month: string;
  sessions: Session[];
}

/** Consecutive sessions of one month form a group, in the list's own order (no Object.groupBy in the desktop engine). */
export function groupByMonth(sessions: readonly Session[]): MonthGroup[] {
  const groups: MonthGroup[] = [];
  for (const session of sessions) {
    const month = session.day.slice(0, 7);
    const last = groups[groups.length - 1];
    if (last && last.month === month) last.sessions.push(session);
    else groups.push({ month, sessions: [session] });
  }
  return groups;
}
