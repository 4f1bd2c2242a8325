import { describe, expect, it } from 'vitest';
import { decimalInputText, parseDecimalText, parseWholeNumberText } from './numberText';

describe('decimal text', () => {
  it.each([
    ['de', '23,45', 23.45],
    ['de', '23', 23],
    ['de', ' 23,45 € ', 23.45],
    ['de', '1.234,50', 1234.5],
    ['de', '1.234', 1234],
    ['de', '23.45', 23.45],
    ['de', '0,5', 0.5],
    ['en', '23.45', 23.45],
    ['en', '1,234.50', 1234.5],
    ['en', '1,234', 1234],
    ['en', '23,45', 23.45],
  ] as const)('%s: "%s" is %d', (language, typed, value) => {
    expect(parseDecimalText(typed, language)).toEqual({ ok: true, value });
  });

  it.each([
    ['de', '', 'required'],
    ['de', '12,3,4', 'notNumber'],
    ['de', '1.23,4', 'notNumber'],
    ['de', 'abc', 'notNumber'],
    ['de', '-5', 'outOfRange'],
    ['en', '1.234.5', 'notNumber'],
    ['en', '12a', 'notNumber'],
  ] as const)('%s: "%s" is refused as %s', (language, typed, reason) => {
    expect(parseDecimalText(typed, language)).toEqual({ ok: false, reason });
  });

  it.each([
    ['de', 23.45, '23,45'],
    ['de', 1234.5, '1234,50'],
    ['en', 23.45, '23.45'],
    ['en', 20, '20.00'],
  ] as const)('%s: %d is shown for editing as "%s"', (language, value, shown) => {
    expect(decimalInputText(value, language)).toBe(shown);
  });

  it.each(['de', 'en'] as const)('%s: what is shown reads back as the same amount', (language) => {
    for (const value of [0, 0.1, 23.45, 99.99, 1234.5]) {
      expect(parseDecimalText(decimalInputText(value, language), language)).toEqual({ ok: true, value });
    }
  });
});

describe('whole number text', () => {
  const days = { min: 1, max: 9999 };
  it.each([
    ['14', { ok: true, value: 14 }],
    [' 30 ', { ok: true, value: 30 }],
    ['9999', { ok: true, value: 9999 }],
    ['0', { ok: false, reason: 'outOfRange' }],
    ['-1', { ok: false, reason: 'outOfRange' }],
    ['10000', { ok: false, reason: 'outOfRange' }],
    ['14,5', { ok: false, reason: 'notWhole' }],
    ['14.5', { ok: false, reason: 'notWhole' }],
    ['abc', { ok: false, reason: 'notNumber' }],
    ['1e3', { ok: false, reason: 'notNumber' }],
    ['', { ok: false, reason: 'required' }],
  ])('"%s" → %o', (typed, result) => {
    expect(parseWholeNumberText(typed, days)).toEqual(result);
  });
});
