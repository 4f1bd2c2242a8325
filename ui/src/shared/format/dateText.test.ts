import { describe, expect, it } from 'vitest';
import { dateInputText, parseDateText } from './dateText';

describe('date text', () => {
  it.each([
    ['de', '03.04.1985', '1985-04-03'],
    ['de', '3.4.1985', '1985-04-03'],
    ['de', ' 29.02.2024 ', '2024-02-29'],
    ['de', '', ''],
    ['en', '03/04/1985', '1985-04-03'],
    ['en', '3/4/1985', '1985-04-03'],
    ['en', '31/12/1999', '1999-12-31'],
  ] as const)('%s: "%s" is the day "%s"', (language, typed, iso) => {
    expect(parseDateText(typed, language)).toEqual({ ok: true, iso });
  });

  it.each([
    ['de', '03.04.', 'incomplete'],
    ['de', '3.4', 'incomplete'],
    ['de', '29.02.2023', 'invalid'],
    ['de', '31.04.1985', 'invalid'],
    ['de', '3.4.85', 'invalid'],
    ['de', '00.04.1985', 'invalid'],
    ['de', 'morgen', 'incomplete'],
    ['de', 'a.b.cccc', 'invalid'],
    ['en', '12/13/1985', 'invalid'],
    ['en', '04/03/19850', 'invalid'],
  ] as const)('%s: "%s" is refused as %s', (language, typed, reason) => {
    expect(parseDateText(typed, language)).toEqual({ ok: false, reason });
  });

  it.each([
    ['de', '1985-04-03', '03.04.1985'],
    ['en', '1985-04-03', '03/04/1985'],
    ['de', '', ''],
  ] as const)('%s: "%s" is shown as "%s"', (language, iso, shown) => {
    expect(dateInputText(iso, language)).toBe(shown);
    expect(parseDateText(shown, language)).toEqual({ ok: true, iso });
  });
});
