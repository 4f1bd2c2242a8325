import { describe, expect, it } from 'vitest';
import { createFormatters } from './formatters';

const jan5 = new Date(2026, 0, 5, 9, 7);

describe('formatters', () => {
  it.each([
    // language, country, date locale, number locale, region, month-year, currency
    ['de', 'AT', 'de-AT', 'de-DE', 'AT', 'Jänner 2026', '1.234,50 €'],
    ['de', 'at', 'de-AT', 'de-DE', 'AT', 'Jänner 2026', '1.234,50 €'],
    ['de', 'DE', 'de-DE', 'de-DE', 'DE', 'Januar 2026', '1.234,50 €'],
    ['de', null, 'de-DE', 'de-DE', 'other', 'Januar 2026', '1.234,50 €'],
    ['de', 'CH', 'de-DE', 'de-DE', 'other', 'Januar 2026', '1.234,50 €'],
    ['en', 'AT', 'en-GB', 'en-GB', 'AT', 'January 2026', '1,234.50 €'],
  ] as const)('%s with country %s', (language, country, dateLocale, numberLocale, region, monthYear, currency) => {
    const f = createFormatters(language, country);
    expect([f.dateLocale, f.numberLocale, f.region]).toEqual([dateLocale, numberLocale, region]);
    expect(f.formatMonthYear(jan5)).toBe(monthYear);
    expect(f.formatCurrency(1234.5)).toBe(currency);
    expect(f.regionContext).toBe(region === 'other' ? undefined : region);
  });

  it('dates are two-digit day and month with the full year; date-time adds hours and minutes', () => {
    const de = createFormatters('de', 'AT');
    expect(de.formatDate(jan5)).toBe('05.01.2026');
    expect(de.formatDateTime(jan5)).toBe('05.01.2026, 09:07');
    expect(createFormatters('en', null).formatDate(jan5)).toBe('05/01/2026');
  });

  it('amounts round to cents, keep the sign, and take overrides', () => {
    const de = createFormatters('de', 'DE');
    expect(de.formatCurrency(-0.005)).toBe('-0,01 €');
    expect(de.formatCurrency(1000000)).toBe('1.000.000,00 €');
    expect(de.formatCurrency(12, { minimumFractionDigits: 0, maximumFractionDigits: 0 })).toBe('12 €');
    expect(de.formatNumber(1234.567, { maximumFractionDigits: 1 })).toBe('1.234,6');
  });
});
