import { parseDecimalText } from '../../shared/format/numberText';
import type { InterfaceLanguage } from '../../shared/format/locale';

/** Units and quantities move in half steps; the core takes up to 1000. */
export const QUANTITY_STEP = 0.5;
export const QUANTITY_RANGE = { min: QUANTITY_STEP, max: 1000 } as const;

export function roundToHalf(value: number): number {
  return Math.max(QUANTITY_STEP, Math.round(value / QUANTITY_STEP) * QUANTITY_STEP);
}

/**
 * What a typed quantity means: a value to store, nothing to do (same as stored), or a refusal
 * the field shows. Above 0 it is rounded to the nearest half, at least 0.5.
 */
export type QuantityVerdict =
  | { kind: 'send'; value: number }
  | { kind: 'unchanged' }
  | { kind: 'refused'; reason: 'required' | 'notNumber' | 'outOfRange' };

export function judgeQuantity(text: string, stored: number, language: InterfaceLanguage): QuantityVerdict {
  const parsed = parseDecimalText(text, language);
  if (!parsed.ok) return { kind: 'refused', reason: parsed.reason === 'notWhole' ? 'notNumber' : parsed.reason };
  if (parsed.value <= 0) return { kind: 'refused', reason: 'outOfRange' };
  const value = roundToHalf(parsed.value);
  if (value > QUANTITY_RANGE.max) return { kind: 'refused', reason: 'outOfRange' };
  return value === stored ? { kind: 'unchanged' } : { kind: 'send', value };
}

/** The factor of fee schedules: within 0.01 to 10, a non-number counts as 1. */
export const MULTIPLIER_RANGE = { min: 0.01, max: 10 } as const;

export function clampMultiplier(value: number | null): number {
  if (value === null || !Number.isFinite(value)) return 1;
  return Math.min(MULTIPLIER_RANGE.max, Math.max(MULTIPLIER_RANGE.min, Math.round(value * 100) / 100));
}
