import type { InterfaceLanguage } from './locale';

/** How a day is typed in each interface language; German follows de-AT/de-DE, English en-GB. */
export const DATE_PATTERNS: Record<InterfaceLanguage, { separator: string; placeholder: string }> = {
  de: { separator: '.', placeholder: 'TT.MM.JJJJ' },
  en: { separator: '/', placeholder: 'DD/MM/YYYY' },
};

export type DateRefusal = 'incomplete' | 'invalid';

/** '' is an empty field (no date); an ISO day otherwise. */
export type ParsedDate = { ok: true; iso: string } | { ok: false; reason: DateRefusal };

const pad = (n: number, width: number) => String(n).padStart(width, '0');

/**
 * "3.4.1985" or "03.04.1985" (German), "3/4/1985" (English) → "1985-04-03". Any of . / - is
 * taken as a separator, the order is always day, month, year; the year has four digits and
 * the day must exist in that month.
 */
export function parseDateText(text: string, _language: InterfaceLanguage): ParsedDate {
  const typed = text.trim();
  if (typed === '') return { ok: true, iso: '' };
  const parts = typed.split(/[./-]/);
  if (parts.length !== 3 || parts.some((p) => p === '')) return { ok: false, reason: 'incomplete' };
  if (parts.some((p) => !/^\d+$/.test(p))) return { ok: false, reason: 'invalid' };
  const [dayText, monthText, yearText] = parts as [string, string, string];
  if (yearText.length !== 4 || dayText.length > 2 || monthText.length > 2) return { ok: false, reason: 'invalid' };
  const day = Number(dayText);
  const month = Number(monthText);
  const year = Number(yearText);
  const probe = new Date(Date.UTC(year, month - 1, day));
  if (year < 1000 || probe.getUTCFullYear() !== year || probe.getUTCMonth() !== month - 1 || probe.getUTCDate() !== day) {
    return { ok: false, reason: 'invalid' };
  }
  return { ok: true, iso: `${pad(year, 4)}-${pad(month, 2)}-${pad(day, 2)}` };
}

/** "1985-04-03" → "03.04.1985" (German) or "03/04/1985" (English); '' stays ''. */
export function dateInputText(iso: string, language: InterfaceLanguage): string {
  const match = /^(\d{4})-(\d{2})-(\d{2})$/.exec(iso);
  if (!match) return '';
  const { separator } = DATE_PATTERNS[language];
  return [match[3], match[2], match[1]].join(separator);
}
