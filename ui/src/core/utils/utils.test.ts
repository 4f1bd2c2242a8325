import i18next from 'i18next';
import type { KeyboardEvent } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { formatIban, stripIban } from './iban';
import { blockSignAndExponentKeys, parseDecimalInput, sanitizePositiveDecimalInput, sanitizePositiveIntegerInput } from './numberInput';
import { daysOverdue, QUARTER_HOURS, roundToNearest15Minutes, snapToQuarterHour, startOfDay } from './time';

describe('quarter hours', () => {
  it.each([
    ['23:50', 1, '00:00'],
    ['09:07', -1, '09:00'],
    ['09:07', 1, '09:15'],
    ['09:00', 1, '09:15'],
    ['09:00', -1, '08:45'],
    ['00:00', -1, '23:45'],
    ['00:10', -1, '00:00'],
    ['23:45', 1, '00:00'],
    ['23:59', 1, '00:00'],
    ['00:14', -1, '00:00'],
    ['00:15', -1, '00:00'],
    ['7:30', 1, '07:45'],
    ['14:59:30', 1, '15:00'],
    ['', 1, '08:00'],
    ['nine', -1, '08:00'],
    ['25:00', 1, '08:00'],
  ] as const)('snapToQuarterHour(%s, %i) = %s', (time, direction, expected) => {
    expect(snapToQuarterHour(time, direction)).toBe(expected);
  });

  it('QUARTER_HOURS runs from 00:00 to 23:45 in 96 steps', () => {
    expect([QUARTER_HOURS.length, QUARTER_HOURS[0], QUARTER_HOURS[1], QUARTER_HOURS[95]]).toEqual([96, '00:00', '00:15', '23:45']);
  });

  it.each([
    ['10:07:29.999', '10:00'],
    ['10:07:30.000', '10:15'],
    ['10:52:30.000', '11:00'],
    ['23:53:00.000', '00:00'],
  ])('roundToNearest15Minutes(%s) = %s', (time, expected) => {
    const [h, m, rest] = time.split(':');
    const [s, ms] = rest!.split('.');
    const rounded = roundToNearest15Minutes(new Date(2026, 2, 10, Number(h), Number(m), Number(s), Number(ms)));
    expect(`${String(rounded.getHours()).padStart(2, '0')}:${String(rounded.getMinutes()).padStart(2, '0')}`).toBe(expected);
    expect(rounded.getSeconds() + rounded.getMilliseconds()).toBe(0);
  });
});

describe('days', () => {
  it.each([
    ['due today', new Date(2026, 4, 10, 23, 0), new Date(2026, 4, 10, 8, 0), 0],
    ['due yesterday, under 24 hours ago', new Date(2026, 4, 9, 23, 30), new Date(2026, 4, 10, 0, 15), 1],
    ['due tomorrow', new Date(2026, 4, 11), new Date(2026, 4, 10), 0],
    ['across the spring switch (23-hour day)', new Date(2026, 2, 28, 12), new Date(2026, 2, 30, 12), 2],
    ['across the autumn switch (25-hour day)', new Date(2026, 9, 24, 12), new Date(2026, 9, 26, 0, 30), 2],
    ['due at 00:00, now 23:59 the same day', new Date(2026, 4, 10, 0, 0), new Date(2026, 4, 10, 23, 59), 0],
    ['due at 23:59, now 00:00 the next day', new Date(2026, 4, 10, 23, 59), new Date(2026, 4, 11, 0, 0), 1],
    ['over the new year', new Date(2025, 11, 31, 18), new Date(2026, 0, 1, 9), 1],
    ['over a leap day', new Date(2028, 1, 28, 12), new Date(2028, 2, 1, 12), 2],
    ['a whole year with both switches', new Date(2026, 0, 15, 8), new Date(2027, 0, 15, 7), 365],
  ])('daysOverdue: %s', (_, due, now, expected) => {
    expect(daysOverdue(due, now)).toBe(expected);
  });

  it('startOfDay is local midnight, also on the day the clocks go forward', () => {
    const day = startOfDay(new Date(2026, 2, 29, 15, 45));
    expect([day.getDate(), day.getHours(), day.getMinutes()]).toEqual([29, 0, 0]);
  });
});

describe('IBAN display', () => {
  it.each([
    ['AT611904300234573201', 'AT61 1904 3002 3457 3201'],
    [' DE89 3704 0044 0532 0130 00 ', 'DE89 3704 0044 0532 0130 00'],
    ['AT61', 'AT61'],
    ['', ''],
  ])('%j reads as %j and is stored without blanks', (input, shown) => {
    expect(formatIban(input)).toBe(shown);
    expect(stripIban(shown)).toBe(input.replace(/\s/g, ''));
  });
});

describe('number inputs', () => {
  it.each([
    ['12,50', '12.50', 12.5],
    ['-3.5', '3.5', 3.5],
    ['+1e3', '13', 13],
    [' 1 000,5 € ', '1000.5', 1000.5],
    ['1.2.3', '1.23', 1.23],
    ['1,2,3', '1.23', 1.23],
    ['.', '.', null],
    ['', '', null],
    ['abc', '', null],
    ['.5', '.5', 0.5],
  ])('%j → %j → %j', (text, sanitized, parsed) => {
    expect(sanitizePositiveDecimalInput(text)).toBe(sanitized);
    expect(parseDecimalInput(text)).toBe(parsed);
  });

  // The thousands separator of the interface's number locale goes; a decimal mark stays.
  it.each([
    ['de-DE', '1.234,50', '1234.50', 1234.5],
    ['de-DE', '1.234.567,89 €', '1234567.89', 1234567.89],
    ['de-DE', '1.234.567', '1234567', 1234567],
    ['de-DE', '12.345,', '12345.', 12345],
    ['de-DE', '1.234', '1.234', 1.234],
    ['de-DE', '12.50', '12.50', 12.5],
    ['de-DE', '1.23,5', '1.235', 1.235],
    ['de-DE', '1234,50', '1234.50', 1234.5],
    ['en-GB', '1,234.50', '1234.50', 1234.5],
    ['en-GB', '1,234,567', '1234567', 1234567],
    ['en-GB', '12,50', '12.50', 12.5],
    ['en-GB', '1.5', '1.5', 1.5],
  ])('in %s %j → %j → %j', (locale, text, sanitized, parsed) => {
    expect(sanitizePositiveDecimalInput(text, locale)).toBe(sanitized);
    expect(parseDecimalInput(text, locale)).toBe(parsed);
  });

  it('without a locale the interface language decides', async () => {
    expect(parseDecimalInput('1.234,50')).toBe(1234.5);
    await i18next.changeLanguage('en');
    expect(parseDecimalInput('1,234.50')).toBe(1234.5);
  });

  it('integers keep digits only', () => {
    expect(sanitizePositiveIntegerInput(' -1.234,5x')).toBe('12345');
  });

  it('sign and exponent keys are blocked, everything else passes', () => {
    const press = (key: string) => {
      const preventDefault = vi.fn();
      blockSignAndExponentKeys({ key, preventDefault } as unknown as KeyboardEvent<HTMLInputElement>);
      return preventDefault.mock.calls.length > 0;
    };
    expect(['+', '-', 'e', 'E', '1', ',', '.', 'Backspace'].map(press)).toEqual([true, true, true, true, false, false, false, false]);
  });
});
