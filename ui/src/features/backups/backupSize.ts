import type { Formatters } from '../../shared/format/formatters';

const KB = 1024;
const MB = 1024 * 1024;

/** A backup's size for the list: "—" for none, bytes, then KB and MB (units of 1024) with one decimal. */
export function formatBackupSize(bytes: number, format: Pick<Formatters, 'formatNumber'>): string {
  if (!Number.isFinite(bytes) || bytes <= 0) return '—';
  if (bytes < KB) return `${format.formatNumber(bytes)} B`;
  const oneDecimal = { minimumFractionDigits: 1, maximumFractionDigits: 1 };
  if (bytes < MB) return `${format.formatNumber(bytes / KB, oneDecimal)} KB`;
  return `${format.formatNumber(bytes / MB, oneDecimal)} MB`;
}
