import { numberLocaleFor, type InterfaceLanguage } from './locale';

/** Why a typed number was not taken; the field says it, nothing is saved. */
export type NumberRefusal = 'required' | 'notNumber' | 'notWhole' | 'outOfRange';

export type ParsedNumber = { ok: true; value: number } | { ok: false; reason: NumberRefusal };

interface Marks {
  decimal: string;
  group: string;
}

const MARKS: Record<InterfaceLanguage, Marks> = {
  de: { decimal: ',', group: '.' },
  en: { decimal: '.', group: ',' },
};

const refuse = (reason: NumberRefusal): ParsedNumber => ({ ok: false, reason });

/** Blanks and a trailing currency sign are decoration, not part of the number. */
const bare = (text: string) => text.replace(/\s/g, '').replace(/€$/, '');

/**
 * "23,45" and "1.234,50" in German, "23.45" and "1,234.50" in English. A lone mark of the
 * other language ("23.45" in German) is read as the decimal mark only where it cannot be a
 * thousands group, so nothing typed is silently read a thousand times too large or small.
 */
export function parseDecimalText(text: string, language: InterfaceLanguage): ParsedNumber {
  const typed = bare(text);
  if (typed === '') return refuse('required');
  if (/^-/.test(typed)) return refuse('outOfRange');
  const { decimal, group } = MARKS[language];
  const d = `\\${decimal}`;
  const g = `\\${group}`;
  const plain = new RegExp(`^(\\d+)(?:${d}(\\d+))?$`).exec(typed);
  const grouped = new RegExp(`^(\\d{1,3}(?:${g}\\d{3})+)(?:${d}(\\d+))?$`).exec(typed);
  const other = new RegExp(`^(\\d+)${g}(\\d{1,2}|\\d{4,})$`).exec(typed);
  const match = plain ?? grouped ?? other;
  if (!match) return refuse('notNumber');
  const whole = match[1]!.split(group).join('');
  const value = Number(match[2] === undefined ? whole : `${whole}.${match[2]}`);
  return Number.isFinite(value) ? { ok: true, value } : refuse('notNumber');
}

/** A count of days, minutes, …: decimals are refused, not cut. */
export function parseWholeNumberText(text: string, range: { min: number; max: number }): ParsedNumber {
  const typed = bare(text);
  if (typed === '') return refuse('required');
  if (!/^[-+]?\d+$/.test(typed)) return /^[-+]?\d*[.,]\d+$/.test(typed) ? refuse('notWhole') : refuse('notNumber');
  const value = Number(typed);
  return value < range.min || value > range.max ? refuse('outOfRange') : { ok: true, value };
}

/** 23.45 → "23,45" (German) for a field the user edits: no grouping, fixed decimals. */
export function decimalInputText(value: number, language: InterfaceLanguage, fractionDigits = 2): string {
  return new Intl.NumberFormat(numberLocaleFor(language), {
    minimumFractionDigits: fractionDigits,
    maximumFractionDigits: fractionDigits,
    useGrouping: false,
  }).format(value);
}
