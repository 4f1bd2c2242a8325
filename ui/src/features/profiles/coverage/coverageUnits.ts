import type { Formatters } from '../../../shared/format/formatters';

/** Whole numbers as they are, others with one decimal; a negative keeps its sign. */
export function unitsText(value: number, format: Formatters['formatNumber']): string {
  const whole = Number.isInteger(value);
  return format(value, { minimumFractionDigits: whole ? 0 : 1, maximumFractionDigits: whole ? 0 : 1, useGrouping: false });
}

export type UsageTone = 'normal' | 'warning' | 'danger';

/** The bar warns from 70 % and alarms from 90 %. */
export function usageTone(percent: number): UsageTone {
  if (percent >= 90) return 'danger';
  if (percent >= 70) return 'warning';
  return 'normal';
}
