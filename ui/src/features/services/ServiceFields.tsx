import type { KeyboardEvent, ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { DecimalInput } from '../../shared/forms/DecimalInput';

export type ServiceField = 'title' | 'description' | 'price' | 'duration';

/** The input's marks for a refused value: read out with the field, shown under it. */
export function refusalMarks(id: string, error: string | null) {
  return { id, 'aria-invalid': error ? true : undefined, 'aria-describedby': error ? `${id}-error` : undefined };
}

export function RefusalText({ id, error }: { id: string; error: string | null }) {
  return error ? (
    <p id={`${id}-error`} className="svc-field-error">
      {error}
    </p>
  ) : null;
}

interface ServiceFieldsProps {
  ids: Record<ServiceField, string>;
  titleLabel: string;
  values: Record<ServiceField, string>;
  onChange(field: ServiceField, value: string): void;
  errorOf(field: ServiceField): string | null;
  /** Main services are billed per unit of a duration. */
  main: boolean;
  /** A field before the price in its row (a session line's units). */
  beforePrice?: ReactNode;
  titleMaxLength?: number;
  descriptionMaxLength?: number;
  onNumberKeyDown?(event: KeyboardEvent<HTMLInputElement>): void;
}

/** Title, description, price and a main service's unit duration: the catalog's and a session line's. */
export function ServiceFields({
  ids,
  titleLabel,
  values,
  onChange,
  errorOf,
  main,
  beforePrice,
  titleMaxLength,
  descriptionMaxLength,
  onNumberKeyDown,
}: ServiceFieldsProps) {
  const { t } = useTranslation();
  const marks = (field: ServiceField) => refusalMarks(ids[field], errorOf(field));
  const refusal = (field: ServiceField) => <RefusalText id={ids[field]} error={errorOf(field)} />;
  return (
    <>
      <div className="svc-field">
        <label htmlFor={ids.title}>{titleLabel}</label>
        <input
          {...marks('title')}
          value={values.title}
          maxLength={titleMaxLength}
          onChange={(e) => onChange('title', e.target.value)}
          required
          data-autofocus
        />
        {refusal('title')}
      </div>
      <div className="svc-field">
        <label htmlFor={ids.description}>{t('services.description')}</label>
        <textarea
          {...marks('description')}
          value={values.description}
          rows={2}
          maxLength={descriptionMaxLength}
          onChange={(e) => onChange('description', e.target.value)}
        />
      </div>
      <div className="svc-field-row">
        {beforePrice}
        <div className="svc-field">
          <label htmlFor={ids.price}>{t(main ? 'services.price_per_unit' : 'services.price')}</label>
          <DecimalInput {...marks('price')} unit="€" value={values.price} onChange={(v) => onChange('price', v)} onKeyDown={onNumberKeyDown} required />
          {refusal('price')}
        </div>
        {main && (
          <div className="svc-field">
            <label htmlFor={ids.duration}>{t('services.unit_duration')}</label>
            <input
              {...marks('duration')}
              inputMode="numeric"
              autoComplete="off"
              value={values.duration}
              onKeyDown={onNumberKeyDown}
              onChange={(e) => onChange('duration', e.target.value)}
            />
            {refusal('duration')}
          </div>
        )}
      </div>
    </>
  );
}
