import type { KeyboardEvent } from 'react';

const BLOCKED_KEYS = new Set(['+', '-', 'e', 'E']);

/** For number inputs: signs and exponents have no place in an amount or a count. */
export function blockSignAndExponentKeys(event: KeyboardEvent<HTMLInputElement>): void {
  if (BLOCKED_KEYS.has(event.key)) event.preventDefault();
}

/** "12,50 €" → "12.50": a comma is a decimal mark too, and only the first mark counts. */
export function sanitizePositiveDecimalInput(text: string): string {
  const cleaned = text.replace(/[+\-\s]/g, '').replace(/,/g, '.').replace(/[^\d.]/g, '');
  const point = cleaned.indexOf('.');
  return point === -1 ? cleaned : cleaned.slice(0, point + 1) + cleaned.slice(point + 1).replace(/\./g, '');
}

export function sanitizePositiveIntegerInput(text: string): string {
  return text.replace(/\D/g, '');
}

export function parseDecimalInput(text: string): number | null {
  const sanitized = sanitizePositiveDecimalInput(text);
  if (sanitized === '' || sanitized === '.') return null;
  const value = Number(sanitized);
  return Number.isFinite(value) ? value : null;
}
