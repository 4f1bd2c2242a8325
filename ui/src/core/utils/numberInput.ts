import i18next from 'i18next';
import type { KeyboardEvent } from 'react';
import { numberLocaleFor } from '../../shared/format/locale';

const BLOCKED_KEYS = new Set(['+', '-', 'e', 'E']);

/** For number inputs: signs and exponents have no place in an amount or a count. */
export function blockSignAndExponentKeys(event: KeyboardEvent<HTMLInputElement>): void {
  if (BLOCKED_KEYS.has(event.key)) event.preventDefault();
}

interface Separators {
  group: string;
  decimal: string;
}

const separatorCache = new Map<string, Separators>();

function separatorsOf(locale: string): Separators {
  let found = separatorCache.get(locale);
  if (!found) {
    const parts = new Intl.NumberFormat(locale, { useGrouping: true }).formatToParts(12345.6);
    found = {
      group: parts.find((p) => p.type === 'group')?.value ?? '',
      decimal: parts.find((p) => p.type === 'decimal')?.value ?? '.',
    };
    separatorCache.set(locale, found);
  }
  return found;
}

/** The number locale of the interface language: German amounts read "1.234,50". */
function currentNumberLocale(): string {
  return numberLocaleFor(i18next.resolvedLanguage === 'en' ? 'en' : 'de');
}

const escapeRegExp = (text: string) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

/**
 * Drops the locale's thousands separators when the digits before the decimal mark are
 * grouped by threes and the grouping is unmistakable: the locale's decimal mark follows
 * ("1.234,50") or there are several groups ("1.234.567"). A lone "1.234" stays as typed,
 * a decimal number, so typing "1.2345" digit by digit never jumps to 1234.
 */
function dropThousandsSeparators(text: string, { group, decimal }: Separators): string {
  if (group !== '.' && group !== ',') return text;
  const decimalAt = decimal === group ? -1 : text.indexOf(decimal);
  const integer = decimalAt === -1 ? text : text.slice(0, decimalAt);
  const groups = integer.split(group).length - 1;
  if (groups === 0 || (decimalAt === -1 && groups < 2)) return text;
  if (!new RegExp(`^\\d{1,3}(${escapeRegExp(group)}\\d{3})+$`).test(integer)) return text;
  return integer.split(group).join('') + (decimalAt === -1 ? '' : text.slice(decimalAt));
}

/**
 * "12,50 €" → "12.50", "1.234,50" → "1234.50" (German): a comma is a decimal mark too,
 * thousands separators of the locale go, and only the first remaining mark counts.
 */
export function sanitizePositiveDecimalInput(text: string, locale: string = currentNumberLocale()): string {
  const kept = text.replace(/[+\-\s]/g, '').replace(/[^\d.,]/g, '');
  const cleaned = dropThousandsSeparators(kept, separatorsOf(locale)).replace(/,/g, '.');
  const point = cleaned.indexOf('.');
  return point === -1 ? cleaned : cleaned.slice(0, point + 1) + cleaned.slice(point + 1).replace(/\./g, '');
}

export function sanitizePositiveIntegerInput(text: string): string {
  return text.replace(/\D/g, '');
}

export function parseDecimalInput(text: string, locale: string = currentNumberLocale()): number | null {
  const sanitized = sanitizePositiveDecimalInput(text, locale);
  if (sanitized === '' || sanitized === '.') return null;
  const value = Number(sanitized);
  return Number.isFinite(value) ? value : null;
}
