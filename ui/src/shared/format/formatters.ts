import { dateLocaleFor, numberLocaleFor, regionContextFor, regionFromCountry, type InterfaceLanguage, type Region } from './locale';

export type DateInput = Date | number;

const dateFormats = new Map<string, Intl.DateTimeFormat>();

function dateFormat(locale: string, options: Intl.DateTimeFormatOptions): Intl.DateTimeFormat {
  const key = `${locale}|${JSON.stringify(options)}`;
  let format = dateFormats.get(key);
  if (!format) {
    format = new Intl.DateTimeFormat(locale, options);
    dateFormats.set(key, format);
  }
  return format;
}

const DATE: Intl.DateTimeFormatOptions = { day: '2-digit', month: '2-digit', year: 'numeric' };
const DATE_TIME: Intl.DateTimeFormatOptions = { ...DATE, hour: '2-digit', minute: '2-digit' };
const MONTH_YEAR: Intl.DateTimeFormatOptions = { month: 'long', year: 'numeric' };

export interface Formatters {
  language: InterfaceLanguage;
  region: Region;
  regionContext: 'AT' | 'DE' | undefined;
  dateLocale: string;
  numberLocale: string;
  formatDate(date: DateInput, options?: Intl.DateTimeFormatOptions): string;
  formatDateTime(date: DateInput, options?: Intl.DateTimeFormatOptions): string;
  formatMonthYear(date: DateInput): string;
  formatCurrency(amount: number, options?: Intl.NumberFormatOptions): string;
  formatNumber(value: number, options?: Intl.NumberFormatOptions): string;
}

export function createFormatters(language: InterfaceLanguage, country: string | null | undefined): Formatters {
  const region = regionFromCountry(country);
  const dateLocale = dateLocaleFor(language, region);
  const numberLocale = numberLocaleFor(language);
  return {
    language,
    region,
    regionContext: regionContextFor(region),
    dateLocale,
    numberLocale,
    formatDate: (date, options) => dateFormat(dateLocale, { ...DATE, ...options }).format(date),
    formatDateTime: (date, options) => dateFormat(dateLocale, { ...DATE_TIME, ...options }).format(date),
    formatMonthYear: (date) => dateFormat(dateLocale, MONTH_YEAR).format(date),
    formatCurrency: (amount, options) =>
      `${new Intl.NumberFormat(numberLocale, { minimumFractionDigits: 2, maximumFractionDigits: 2, ...options }).format(amount)} €`,
    formatNumber: (value, options) => new Intl.NumberFormat(numberLocale, options).format(value),
  };
}
