import { describe, expect, it } from 'vitest';
import { problemsOf, recurrenceOf, type FormValues } from './appointmentFormModel';
import { moveAllDayStart, moveRegularStart, moveSessionStart, recurrenceCountOf, roundedToQuarter, type FormTimes } from './calendarTime';
import { NO_PENDING_SERVICES } from './pendingServices';

const times = (startDay: string, startClock: string, endDay: string, endClock: string): FormTimes => ({ startDay, startClock, endDay, endClock });

describe('form time rules', () => {
  it.each([
    { what: 'keeps the length', before: times('2026-05-05', '10:00', '2026-05-05', '11:30'), start: ['2026-05-05', '14:00'], end: ['2026-05-05', '15:30'] },
    { what: 'carries the end over midnight', before: times('2026-05-05', '10:00', '2026-05-05', '11:00'), start: ['2026-05-05', '23:30'], end: ['2026-05-06', '00:30'] },
    { what: 'moves the end day with the start day', before: times('2026-05-05', '10:00', '2026-05-05', '11:00'), start: ['2026-05-12', '10:00'], end: ['2026-05-12', '11:00'] },
    { what: 'gives one hour to a zero length', before: times('2026-05-05', '10:00', '2026-05-05', '10:00'), start: ['2026-05-05', '12:00'], end: ['2026-05-05', '13:00'] },
    { what: 'gives one hour to a negative length', before: times('2026-05-05', '10:00', '2026-05-05', '09:00'), start: ['2026-05-05', '12:00'], end: ['2026-05-05', '13:00'] },
    // 29 March 2026 has 23 hours in Vienna: the wall-clock length is kept across the switch.
    { what: 'keeps the length across a clock change', before: times('2026-03-28', '10:00', '2026-03-28', '11:00'), start: ['2026-03-29', '10:00'], end: ['2026-03-29', '11:00'] },
  ])('a regular start change $what', ({ before, start, end }) => {
    const moved = moveRegularStart(before, { startDay: start[0]!, startClock: start[1]! }, null);
    expect([moved.endDay, moved.endClock]).toEqual(end);
  });

  it('moves nothing while the start is half typed, then keeps the length from before', () => {
    const before = times('2026-05-05', '10:00', '2026-05-05', '10:50');
    const half = moveRegularStart(before, { startDay: '2026-05-05', startClock: '09:' }, 50 * 60_000);
    expect([half.endDay, half.endClock]).toEqual(['2026-05-05', '10:50']);
    const done = moveRegularStart(half, { startDay: '2026-05-05', startClock: '09:00' }, 50 * 60_000);
    expect([done.endDay, done.endClock]).toEqual(['2026-05-05', '09:50']);
  });

  it.each([
    { before: times('2026-05-05', '10:00', '2026-05-05', ''), day: '2026-05-07', endDay: '2026-05-07' },
    { before: times('2026-05-05', '10:00', '2026-05-06', ''), day: '2026-05-07', endDay: '2026-05-06' },
  ])('a session end day follows the start day only when both were the same', ({ before, day, endDay }) => {
    expect(moveSessionStart(before, { startDay: day, startClock: '10:00' }).endDay).toBe(endDay);
  });

  it.each([
    { start: '2026-05-09', end: '2026-05-07', pushed: '2026-05-09' },
    { start: '2026-05-06', end: '2026-05-07', pushed: '2026-05-07' },
  ])('an all-day start after the end pushes the end', ({ start, end, pushed }) => {
    expect(moveAllDayStart(times('2026-05-05', '', end, ''), start).endDay).toBe(pushed);
  });

  it.each([
    ['10:07', '10:00'],
    ['10:08', '10:15'],
    ['23:53', '00:00'],
  ])('now %s rounds to the quarter hour %s', (now, rounded) => {
    const d = roundedToQuarter(new Date(`2026-05-05T${now}:00`));
    expect(`${String(d.getHours()).padStart(2, '0')}:${String(d.getMinutes()).padStart(2, '0')}`).toBe(rounded);
  });

  it.each([
    ['2', 2],
    ['100', 100],
    ['1', null],
    ['101', null],
    ['', null],
    ['5,5', null],
    ['-3', null],
  ])('recurrence count %j reads as %j', (text, count) => {
    expect(recurrenceCountOf(text)).toBe(count);
  });
});

describe('form validation', () => {
  const base: FormValues = {
    type: 'regular',
    subject: 'Team',
    times: times('2026-05-05', '10:00', '2026-05-05', '11:00'),
    isAllDay: false,
    profileId: '',
    isOnlineSession: false,
    color: '#2196F3',
    notes: '',
    repeat: false,
    frequency: 'weekly',
    countText: '10',
    pending: NO_PENDING_SERVICES,
  };

  it.each([
    { what: 'a complete regular appointment', patch: {}, problems: {} },
    { what: 'an all-day appointment on one day', patch: { isAllDay: true, times: times('2026-05-05', '', '2026-05-05', '') }, problems: {} },
    { what: 'an all-day end before its start', patch: { isAllDay: true, times: times('2026-05-05', '', '2026-05-04', '') }, problems: { endDay: 'endBeforeStart' } },
    { what: 'an end equal to the start', patch: { times: times('2026-05-05', '10:00', '2026-05-05', '10:00') }, problems: { endClock: 'endBeforeStart' } },
    { what: 'a blank title', patch: { subject: '   ' }, problems: { subject: 'required' } },
    { what: 'a title over 500 characters', patch: { subject: 'x'.repeat(501) }, problems: { subject: 'tooLong' } },
    { what: 'a count of 1', patch: { repeat: true, countText: '1' }, problems: { count: 'countInvalid' } },
    { what: 'a session without client and main service', patch: { type: 'session' as const }, problems: { profileId: 'required', main: 'mainRequired' } },
  ])('$what', ({ patch, problems }) => {
    expect(problemsOf({ ...base, ...patch }, true)).toEqual(problems);
  });

  it.each([
    ['weekly', { frequency: 'weekly', interval: 1, count: 10 }],
    ['biweekly', { frequency: 'weekly', interval: 2, count: 10 }],
    ['monthly', { frequency: 'monthly', interval: 1, count: 10 }],
  ] as const)('the %s choice is sent as %j', (frequency, rule) => {
    expect(recurrenceOf({ repeat: true, frequency, countText: '10' })).toEqual(rule);
  });
});
