import { describe, expect, it } from 'vitest';
import {
  dayInZone,
  DEFAULT_SESSION_FILTER,
  fromTodayChange,
  groupByMonth,
  joinSort,
  monthRangeInZone,
  pickSession,
  splitSort,
  toggleDirection,
} from './sessionFilter';
import { testSession } from './sessionTestData';

describe('month groups', () => {
  it.each([
    { days: [], groups: [] },
    { days: ['2026-01-05', '2026-01-31', '2026-02-01'], groups: [['2026-01', 2], ['2026-02', 1]] },
    // Newest first keeps the order; the months come down.
    { days: ['2026-03-02', '2026-02-27', '2026-02-01', '2025-12-31'], groups: [['2026-03', 1], ['2026-02', 2], ['2025-12', 1]] },
    // The same month in two years is two groups.
    { days: ['2025-04-01', '2026-04-01'], groups: [['2025-04', 1], ['2026-04', 1]] },
  ])('$days', ({ days, groups }) => {
    const sessions = days.map((day, i) => testSession({ id: `s${i}`, day }));
    const result = groupByMonth(sessions);
    expect(result.map((g) => [g.month, g.sessions.length])).toEqual(groups);
    expect(result.flatMap((g) => g.sessions)).toEqual(sessions);
  });
});

describe('"This month" and "From today" in the user zone', () => {
  it.each([
    // Spring forward in Berlin on 29 March 2026: the month still runs from the 1st to the 31st.
    ['2026-03-29T01:30:00Z', 'Europe/Berlin', '2026-03-01', '2026-03-31'],
    // 22:30 UTC on 31 March is already 1 April in Berlin (summer time, UTC+2).
    ['2026-03-31T22:30:00Z', 'Europe/Berlin', '2026-04-01', '2026-04-30'],
    ['2026-03-31T21:59:00Z', 'Europe/Berlin', '2026-03-01', '2026-03-31'],
    // Fall back on 25 October: 23:30 UTC on 31 October is 00:30 on 1 November (UTC+1).
    ['2026-10-31T23:30:00Z', 'Europe/Vienna', '2026-11-01', '2026-11-30'],
    ['2026-10-31T22:59:00Z', 'Europe/Vienna', '2026-10-01', '2026-10-31'],
    // The same instant is still February in New York, in a leap year.
    ['2028-03-01T03:00:00Z', 'America/New_York', '2028-02-01', '2028-02-29'],
  ])('%s in %s is %s to %s', (instant, zone, startDate, endDate) => {
    expect(monthRangeInZone(new Date(instant), zone)).toEqual({ startDate, endDate });
  });

  it('reads the day in the zone, not in UTC', () => {
    expect(dayInZone(new Date('2026-03-31T22:30:00Z'), 'Europe/Berlin')).toBe('2026-04-01');
    expect(dayInZone(new Date('2026-03-31T22:30:00Z'), 'UTC')).toBe('2026-03-31');
  });

  it('"From today" switches between from today on and no range', () => {
    const set = fromTodayChange({ ...DEFAULT_SESSION_FILTER, startDate: '2026-01-01', endDate: '2026-01-31' }, '2026-04-01');
    expect(set).toEqual({ startDate: '2026-04-01', endDate: null });
    expect(fromTodayChange({ ...DEFAULT_SESSION_FILTER, ...set }, '2026-04-01')).toEqual({ startDate: null, endDate: null });
  });
});

describe('sort value', () => {
  it('splits, joins and toggles the direction keeping the field', () => {
    expect(splitSort('name_desc')).toEqual({ field: 'name', direction: 'desc' });
    expect(joinSort('date', 'desc')).toBe('date_desc');
    expect(toggleDirection('name_asc')).toBe('name_desc');
    expect(toggleDirection('date_desc')).toBe('date_asc');
  });
});

describe('automatic selection', () => {
  const past = testSession({ id: 'past', day: '2026-03-01' });
  const latestPast = testSession({ id: 'latest-past', day: '2026-03-20' });
  const today = testSession({ id: 'today', day: '2026-04-01' });
  const later = testSession({ id: 'later', day: '2026-05-01' });
  it.each([
    ['keeps the current one when still listed', [past, today, later], 'past', 'past'],
    ['the earliest from today on', [later, past, today], null, 'today'],
    ['the earliest from today on when the current one is gone', [later, past], 'gone', 'later'],
    ['the latest before today when all are past', [past, latestPast], null, 'latest-past'],
    ['nothing in an empty list', [], 'past', null],
  ] as const)('%s', (_name, sessions, current, expected) => {
    expect(pickSession(sessions, current, '2026-04-01')).toBe(expected);
  });
});
