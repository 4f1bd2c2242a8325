import { useEffect, useId, useState, type FormEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { createLogger } from '../../core/logging/logger';
import { decimalInputText, parseDecimalText, parseWholeNumberText, type ParsedNumber } from '../../shared/format/numberText';
import { numberRefusalText } from '../../shared/forms/numberRefusalText';
import { catalogStoreOf, type FieldErrors } from './catalogStore';
import { CategoryField } from './CategoryField';
import { RefusalText, refusalMarks, ServiceFields, type ServiceField } from './ServiceFields';
import { ServiceFormDialog } from './ServiceFormDialog';
import { entryPrice, getTaxRateChoices, type CatalogEntryForm, type CatalogEntryOf, type CatalogKind } from './servicesCommands';
import { useCatalogFormat } from './useCatalogFormat';

const log = createLogger('service-entry-dialog');

/** The select's value for "not set: the billing account's rate applies". */
const INHERIT = '';

const DURATION_RANGE = { min: 1, max: 1440 } as const;

/**
 * What goes to the core for a typed number: the value in its own notation, '' for an empty
 * field (the core says it is required), or null when the text is no such number — then the
 * field says why and nothing is sent.
 */
function wireNumber(text: string, parsed: ParsedNumber): string | null {
  if (text.trim() === '') return '';
  return parsed.ok ? String(parsed.value) : null;
}

/** 0.07 → "7", 0.2 → "20": whole or fractional percentages without float noise. */
export function percentOf(rate: number): string {
  return String(Math.round(rate * 10000) / 100);
}

interface ServiceEntryDialogProps<K extends CatalogKind> {
  kind: K;
  /** Absent: a new entry. */
  entry?: CatalogEntryOf<K>;
  onClose: () => void;
}

/** Create or edit one catalog entry. The core checks the values; its verdict shows per field. */
export function ServiceEntryDialog<K extends CatalogKind>({ kind, entry, onClose }: ServiceEntryDialogProps<K>) {
  const { t } = useTranslation();
  const format = useCatalogFormat();
  const { language } = format;
  const ids = {
    form: useId(),
    title: useId(),
    description: useId(),
    price: useId(),
    duration: useId(),
    taxRate: useId(),
    taxParagraph: useId(),
  };
  const [title, setTitle] = useState(entry?.title ?? '');
  const [description, setDescription] = useState(entry?.description ?? '');
  const [price, setPrice] = useState(entry ? decimalInputText(entryPrice(entry), language) : '');
  const [duration, setDuration] = useState(entry?.kind === 'main' ? String(entry.unitDurationMinutes) : '50');
  // An unset rate stays unset: it is not the same as 0 %.
  const [taxRate, setTaxRate] = useState(entry?.taxRate == null ? INHERIT : percentOf(entry.taxRate));
  const [taxParagraph, setTaxParagraph] = useState(entry?.taxParagraph ?? '');
  const [percentages, setPercentages] = useState<string[]>([]);
  const [fieldErrors, setFieldErrors] = useState<FieldErrors>({});
  const [failure, setFailure] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const priceField = kind === 'main' ? 'pricePerUnit' : 'price';
  // Typed numbers are checked on save; until then the field is not marked.
  const [checked, setChecked] = useState(false);
  const parsedPrice = parseDecimalText(price, language);
  const parsedDuration = parseWholeNumberText(duration, DURATION_RANGE);

  useEffect(() => {
    let live = true;
    getTaxRateChoices()
      .then((choices) => {
        if (live) setPercentages(choices.percentages.map((p) => String(p)));
      })
      .catch((e: unknown) => log.warn('tax rate choices could not be read', e));
    return () => {
      live = false;
    };
  }, []);

  // The entry's own rate stays selectable even when the account no longer lists it.
  const rateOptions = taxRate !== INHERIT && !percentages.includes(taxRate) ? [...percentages, taxRate] : percentages;

  function errorText(field: string): string | null {
    if (checked && field === priceField && price.trim() !== '' && !parsedPrice.ok) return numberRefusalText(t, parsedPrice.reason);
    if (checked && field === 'unitDurationMinutes' && duration.trim() !== '' && !parsedDuration.ok) {
      return numberRefusalText(t, parsedDuration.reason, DURATION_RANGE);
    }
    const reason = fieldErrors[field];
    if (!reason) return null;
    if (reason === 'required') return t('common.field_required');
    if (reason === 'positive') return t('common.value_must_be_positive');
    return t('services.invalid_value');
  }

  async function submit(event: FormEvent) {
    event.preventDefault();
    if (saving) return;
    setChecked(true);
    const wirePrice = wireNumber(price, parsedPrice);
    const wireDuration = wireNumber(duration, parsedDuration);
    if (wirePrice === null || (kind === 'main' && wireDuration === null)) {
      setFieldErrors({});
      setFailure(null);
      return;
    }
    const form: CatalogEntryForm = {
      title,
      description,
      price: wirePrice,
      taxRate: taxRate === INHERIT ? null : Number(taxRate) / 100,
      taxParagraph,
    };
    if (kind === 'main') form.unitDurationMinutes = wireDuration ?? '';
    setSaving(true);
    const store = catalogStoreOf(kind).getState();
    const outcome = entry ? await store.update(entry.id, form) : await store.create(form);
    setSaving(false);
    if (outcome.ok) {
      onClose();
      return;
    }
    setFieldErrors(outcome.fieldErrors);
    setFailure(Object.keys(outcome.fieldErrors).length > 0 ? null : t('services.save_failed'));
  }

  // The core names the fields as it stores them.
  const coreField: Record<ServiceField, string> = { title: 'title', description: 'description', price: priceField, duration: 'unitDurationMinutes' };
  const values: Record<ServiceField, string> = { title, description, price, duration };
  const setters: Record<ServiceField, (value: string) => void> = { title: setTitle, description: setDescription, price: setPrice, duration: setDuration };

  const heading = entry
    ? t(kind === 'main' ? 'services.edit_main_service' : 'services.edit_additional_service')
    : t(kind === 'main' ? 'services.add_main_service' : 'services.add_additional_service');

  return (
    <ServiceFormDialog title={heading} formId={ids.form} saving={saving} onClose={onClose}>
      <form id={ids.form} className="svc-form" onSubmit={(e) => void submit(e)} noValidate>
        <ServiceFields
          ids={ids}
          titleLabel={t('services.service_title')}
          values={values}
          onChange={(f, value) => setters[f](value)}
          errorOf={(f) => errorText(coreField[f])}
          main={kind === 'main'}
        />
        <div className="svc-field-row">
          <div className="svc-field">
            <label htmlFor={ids.taxRate}>{t('services.tax_rate')}</label>
            <select {...refusalMarks(ids.taxRate, errorText('taxRate'))} value={taxRate} onChange={(e) => setTaxRate(e.target.value)}>
              <option value={INHERIT}>{t('services.tax_rate_inherit')}</option>
              {rateOptions.map((p) => (
                <option key={p} value={p}>
                  {format.formatNumber(Number(p))} %
                </option>
              ))}
            </select>
            <RefusalText id={ids.taxRate} error={errorText('taxRate')} />
          </div>
          <div className="svc-field">
            <label htmlFor={ids.taxParagraph}>{t('services.tax_paragraph')}</label>
            <input
              {...refusalMarks(ids.taxParagraph, errorText('taxParagraph'))}
              value={taxParagraph}
              placeholder={t('services.tax_paragraph_placeholder', { context: format.regionContext })}
              onChange={(e) => setTaxParagraph(e.target.value)}
            />
          </div>
        </div>
        <CategoryField category={entry?.category ?? null} />
        {failure && (
          <p className="svc-form-error" role="alert">
            {failure}
          </p>
        )}
      </form>
    </ServiceFormDialog>
  );
}
