import { useMemo } from 'react';
import { useTranslation } from 'react-i18next';
import { createFormatters, type Formatters } from '../../shared/format/formatters';
import { useAuthStore } from '../../core/session/authStore';

/** Formatters for the interface language and the logged-in user's country. */
export function useCatalogFormat(): Formatters {
  const { i18n } = useTranslation();
  const country = useAuthStore((s) => s.user?.country ?? null);
  const language = i18n.resolvedLanguage === 'en' ? 'en' : 'de';
  return useMemo(() => createFormatters(language, country), [language, country]);
}
