import { useTranslation } from 'react-i18next';
import type { ServiceSource } from '../services/servicesCommands';
import { useCatalogFormat } from '../services/useCatalogFormat';

/** Only the fee schedules with factors carry one; every other source counts once. */
export function sourceSupportsMultiplier(source: ServiceSource | string): boolean {
  return source === 'gop' || source === 'gop_2024';
}

/** 2.3 → "2,3": factors are always read with one decimal and a comma. */
export function formatMultiplier(value: number): string {
  return value.toFixed(1).replace('.', ',');
}

/**
 * A decimal string of the core ("108.00") as money in the interface language. The core's
 * sums are exact cents, so reading them as a number for display loses nothing.
 */
export function moneyOf(text: string | null | undefined): number {
  const value = Number(text ?? 0);
  return Number.isFinite(value) ? value : 0;
}

const DIRECTORY_KEYS = {
  gop: 'directories.gop.label',
  gop_2024: 'directories.gop_2024.label',
  gebueh: 'directories.gebueh.label',
  ebm: 'directories.ebm.label',
} as const;

/** The fee schedule and code of a non-custom line, e.g. "GOP · 870". */
export function DirectoryBadge({ source, sourceCode }: { source: string; sourceCode: string | null }) {
  const { t } = useTranslation();
  if (source === 'custom' || !sourceCode) return null;
  const key = DIRECTORY_KEYS[source as keyof typeof DIRECTORY_KEYS];
  const label = key ? t(key) : source.toUpperCase();
  return (
    <span className="ssv-badge">
      {label} · {sourceCode}
    </span>
  );
}

export function VatBadge({ taxRate }: { taxRate: number | null }) {
  const { t } = useTranslation();
  const format = useCatalogFormat();
  if (taxRate === null || taxRate <= 0) return null;
  return (
    <span className="ssv-badge">
      {Math.round(taxRate * 100)} % {t('services.vat_short', { context: format.regionContext })}
    </span>
  );
}

/** "50 min — 90,00 €" and " × 2,3" when the factor is not 1. */
export function useLineDetail() {
  const format = useCatalogFormat();
  return (minutes: number | null, price: number, multiplier: number) =>
    `${minutes !== null ? `${minutes} min — ` : ''}${format.formatCurrency(price)}${multiplier !== 1 ? ` × ${formatMultiplier(multiplier)}` : ''}`;
}
