import { useId } from 'react';
import { useTranslation } from 'react-i18next';
import type { CategoryRef } from './servicesCommands';

/**
 * The entry's default finance category. Finance categories are not available yet, so
 * the field shows what is stored and cannot be changed; saving leaves it as it is.
 */
export function CategoryField({ category }: { category: CategoryRef | null }) {
  const { t } = useTranslation();
  const id = useId();
  const current = category?.builtinKey ?? category?.customCategoryId ?? null;
  return (
    <div className="svc-field">
      <label htmlFor={id}>{t('services.category')}</label>
      <select id={id} value={current ?? ''} disabled aria-describedby={`${id}-hint`}>
        <option value="">{t('services.category_inherit')}</option>
        {current && <option value={current}>{current}</option>}
      </select>
      <p id={`${id}-hint`} className="svc-field-hint">
        {t('services.categories_not_available')}
      </p>
    </div>
  );
}
