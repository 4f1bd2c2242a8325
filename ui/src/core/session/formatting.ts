import i18next from 'i18next';
import { useMemo } from 'react';
import { useTranslation } from 'react-i18next';
import { createFormatters, type Formatters } from '../../shared/format/formatters';
import type { InterfaceLanguage } from '../../shared/format/locale';
import { useAuthStore } from './authStore';

const languageOf = (resolved: string | undefined): InterfaceLanguage => (resolved === 'en' ? 'en' : 'de');

/** Dates, amounts and numbers in the interface language and the logged-in user's country. */
export function useFormatters(): Formatters {
  const { i18n } = useTranslation();
  const country = useAuthStore((s) => s.user?.country ?? null);
  const language = languageOf(i18n.resolvedLanguage);
  return useMemo(() => createFormatters(language, country), [language, country]);
}

/** The same for code outside screens (toasts from stores, background jobs): read at call time. */
export function currentFormatters(): Formatters {
  return createFormatters(languageOf(i18next.resolvedLanguage), useAuthStore.getState().user?.country ?? null);
}
