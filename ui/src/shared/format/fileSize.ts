const UNITS = ['B', 'KB', 'MB', 'GB'] as const;

/**
 * "0 B", "512 B", "1,5 KB" (German) or "1.5 KB": the largest power of 1024 below the size
 * picks the unit; bytes without decimals, larger units with one.
 */
export function formatFileSize(bytes: number, numberLocale: string): string {
  if (!Number.isFinite(bytes) || bytes <= 0) return '0 B';
  const power = Math.min(UNITS.length - 1, Math.floor(Math.log(bytes) / Math.log(1024)));
  const value = bytes / 1024 ** power;
  const digits = power === 0 ? 0 : 1;
  const text = new Intl.NumberFormat(numberLocale, { minimumFractionDigits: digits, maximumFractionDigits: digits }).format(value);
  return `${text} ${UNITS[power]}`;
}
