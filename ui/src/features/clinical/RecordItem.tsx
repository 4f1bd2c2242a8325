import type { ReactNode } from 'react';
import { useTranslation } from 'react-i18next';

/** One clinical record in a list: its title, a badge or date, its actions, then the details. */
export function RecordItem({
  name,
  title,
  marker,
  actions,
  achieved,
  onEdit,
  onDelete,
  children,
}: {
  /** Names the record in the buttons' labels. */
  name: string;
  title: ReactNode;
  marker?: ReactNode;
  /** Actions before Edit and Delete. */
  actions?: ReactNode;
  achieved?: boolean;
  onEdit(): void;
  onDelete(): void;
  children?: ReactNode;
}) {
  const { t } = useTranslation();
  return (
    <li className={achieved ? 'clin-item clin-achieved' : 'clin-item'}>
      <div className="clin-item-head">
        {title}
        {marker}
        <span className="clin-item-actions">
          {actions}
          <button type="button" className="link-button" aria-label={t('profiles.edit_named', { name })} onClick={onEdit}>
            {t('common.edit')}
          </button>
          <button type="button" className="link-button clin-delete" aria-label={t('profiles.delete_named', { name })} onClick={onDelete}>
            {t('common.delete')}
          </button>
        </span>
      </div>
      {children}
    </li>
  );
}
