import { useTranslation } from 'react-i18next';
import { DateInput } from '../../shared/forms/DateInput';

/** A record's day; an emptied day is marked at the field and never saved. */
export function RecordDayField({
  id,
  label,
  value,
  missing,
  onChange,
}: {
  id: string;
  label: string;
  value: string;
  missing: boolean;
  onChange(day: string): void;
}) {
  const { t } = useTranslation();
  return (
    <div className="pf-field">
      <label className="pf-label" htmlFor={id}>
        {label}
      </label>
      <DateInput id={id} className="pf-input" value={value} onChange={onChange} />
      {missing && (
        <p className="pf-error" role="alert">
          {t('common.field_required')}
        </p>
      )}
    </div>
  );
}
