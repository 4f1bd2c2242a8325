import { useEffect, useId, useState, type FormEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { createLogger } from '../../core/logging/logger';
import { blockSignAndExponentKeys } from '../../core/utils/numberInput';
import { decimalInputText, parseDecimalText, parseWholeNumberText } from '../../shared/format/numberText';
import { DecimalInput } from '../../shared/forms/DecimalInput';
import { numberRefusalText } from '../../shared/forms/numberRefusalText';
import { CategoryField } from '../services/CategoryField';
import { RefusalText, refusalMarks, ServiceFields, type ServiceField } from '../services/ServiceFields';
import { ServiceFormDialog } from '../services/ServiceFormDialog';
import { getTaxRateChoices, type MultiplierOption } from '../services/servicesCommands';
import { useCatalogFormat } from '../services/useCatalogFormat';
import { sourceSupportsMultiplier } from './formatting';
import { multiplierOptionLabel } from './MultiplierControls';
import { clampMultiplier, QUANTITY_RANGE, roundToHalf } from './quantity';
import '../services/services.css';
import type { AdditionalLineInput, LineKind, MainLineInput, SessionAdditionalLine, SessionMainLine } from './types';

const log = createLogger('service-edit-dialog');

const DURATION_RANGE = { min: 1, max: 1440 } as const;
const PERCENT_RANGE = { min: 0, max: 100 } as const;
const FALLBACK_PERCENTAGES = [0, 10, 13, 19, 20];
const CUSTOM = 'custom';

export type EditableLine = SessionMainLine | SessionAdditionalLine;
export type LineInput = MainLineInput | AdditionalLineInput;

/** A new line not linked to the catalog, as "Create custom service…" starts it. */
export function blankLine(kind: LineKind, displayOrder = 0): EditableLine {
  const shared = {
    id: '',
    sessionId: '',
    title: '',
    description: null,
    source: 'custom' as const,
    sourceCode: null,
    multiplier: 1,
    reason: null,
    taxRate: null,
    taxParagraph: null,
    category: null,
    lineNet: '0.00',
  };
  return kind === 'main'
    ? { ...shared, mainServiceId: null, unitDurationMinutes: 50, pricePerUnit: 0, units: 1 }
    : { ...shared, additionalServiceId: null, price: 0, quantity: 1, displayOrder, isSelected: true };
}

const isMain = (line: EditableLine): line is SessionMainLine => 'units' in line;

/** 0.2 → "20", 0.07 → "7" without float noise. */
const percentText = (rate: number) => String(Math.round(rate * 10000) / 100);

interface ServiceEditDialogProps {
  kind: LineKind;
  mode: 'create' | 'edit';
  line: EditableLine;
  /** The catalog entry's factor options, when the line is linked to one that still exists. */
  multiplierOptions?: MultiplierOption[] | null;
  /** Resolves true when the line was saved; the dialog closes then. */
  onSave(line: LineInput, saveToCatalog: boolean): Promise<boolean>;
  onRemove?(): void;
  onClose(): void;
}

/** Edits one line of a session, creates a custom one, or also writes the change to the catalog. */
export function ServiceEditDialog({ kind, mode, line, multiplierOptions, onSave, onRemove, onClose }: ServiceEditDialogProps) {
  const { t } = useTranslation();
  const format = useCatalogFormat();
  const { language } = format;
  const ids = {
    form: useId(),
    title: useId(),
    description: useId(),
    units: useId(),
    price: useId(),
    duration: useId(),
    factor: useId(),
    reason: useId(),
    taxRate: useId(),
    rates: useId(),
    taxParagraph: useId(),
  };
  const main = isMain(line);
  const quantityOf = main ? line.units : line.quantity;
  const priceOf = main ? line.pricePerUnit : line.price;
  const catalogId = main ? line.mainServiceId : line.additionalServiceId;
  const hasFactor = sourceSupportsMultiplier(line.source);
  const options = multiplierOptions && multiplierOptions.length > 0 ? multiplierOptions : null;

  const [title, setTitle] = useState(line.title);
  const [description, setDescription] = useState(line.description ?? '');
  const [units, setUnits] = useState(decimalInputText(quantityOf, language, Number.isInteger(quantityOf) ? 0 : 1));
  const [price, setPrice] = useState(mode === 'create' ? '' : decimalInputText(priceOf, language));
  const [duration, setDuration] = useState(main ? String(line.unitDurationMinutes) : '');
  const [factorChoice, setFactorChoice] = useState(options?.some((o) => o.value === line.multiplier) ? String(line.multiplier) : CUSTOM);
  const [factor, setFactor] = useState(decimalInputText(line.multiplier, language, 1));
  const [reason, setReason] = useState(line.reason ?? '');
  // An unset rate stays unset; a typed 0 is 0 %.
  const [taxRate, setTaxRate] = useState(line.taxRate == null ? '' : percentText(line.taxRate));
  const [taxParagraph, setTaxParagraph] = useState(line.taxParagraph ?? '');
  const [scope, setScope] = useState<'session' | 'catalog'>('session');
  const [percentages, setPercentages] = useState<number[]>(FALLBACK_PERCENTAGES);
  const [checked, setChecked] = useState(false);
  const [saving, setSaving] = useState(false);
  const [failed, setFailed] = useState(false);

  useEffect(() => {
    let live = true;
    getTaxRateChoices()
      .then((choices) => {
        if (live && choices.percentages.length > 0) setPercentages(choices.percentages);
      })
      .catch((e: unknown) => log.warn('tax rate choices could not be read', e));
    return () => {
      live = false;
    };
  }, []);

  const parsedPrice = parseDecimalText(price, language);
  const parsedUnits = parseDecimalText(units, language);
  const parsedDuration = parseWholeNumberText(duration, DURATION_RANGE);
  // "20 %" reads as 20: the sign is decoration like the field's own suffix.
  const parsedRate = parseDecimalText(taxRate.replace(/%\s*$/, ''), language);
  const parsedFactor = parseDecimalText(factor, language);

  const errors: Record<string, string | null> = {
    title: title.trim() === '' ? t('common.field_required') : null,
    price:
      price.trim() === ''
        ? t('common.field_required')
        : !parsedPrice.ok || parsedPrice.value <= 0
          ? t('common.value_must_be_positive')
          : null,
    units:
      units.trim() === '' || parsedUnits.ok
        ? parsedUnits.ok && parsedUnits.value > QUANTITY_RANGE.max
          ? t('common.number_out_of_range', { min: '0', max: String(QUANTITY_RANGE.max) })
          : null
        : numberRefusalText(t, parsedUnits.reason),
    duration: !main || duration.trim() === '' || parsedDuration.ok ? null : numberRefusalText(t, parsedDuration.reason, DURATION_RANGE),
    taxRate:
      taxRate.trim() === '' || (parsedRate.ok && parsedRate.value <= PERCENT_RANGE.max)
        ? null
        : parsedRate.ok
          ? t('common.number_out_of_range', PERCENT_RANGE)
          : numberRefusalText(t, parsedRate.reason, PERCENT_RANGE),
  };
  const shownError = (field: string) => (checked ? errors[field] ?? null : null);

  const unitsValue = parsedUnits.ok && parsedUnits.value > 0 ? roundToHalf(parsedUnits.value) : 1;
  const factorValue = !hasFactor
    ? 1
    : options && factorChoice !== CUSTOM
      ? Number(factorChoice)
      : clampMultiplier(parsedFactor.ok ? parsedFactor.value : null);
  const effectivePrice = (parsedPrice.ok ? parsedPrice.value : 0) * unitsValue * factorValue;

  async function submit(event: FormEvent) {
    event.preventDefault();
    if (saving) return;
    setChecked(true);
    if (Object.values(errors).some((e) => e !== null) || !parsedPrice.ok) return;
    const shared = {
      title: title.trim(),
      description: description.trim() === '' ? null : description.trim(),
      source: line.source,
      sourceCode: line.sourceCode,
      multiplier: factorValue,
      reason: hasFactor && reason.trim() !== '' ? reason.trim() : null,
      taxRate: taxRate.trim() === '' || !parsedRate.ok ? null : Math.round(parsedRate.value * 100) / 10000,
      taxParagraph: taxParagraph.trim() === '' ? null : taxParagraph.trim(),
      category: line.category,
    };
    const input: LineInput = main
      ? {
          ...shared,
          mainServiceId: line.mainServiceId,
          pricePerUnit: parsedPrice.value,
          units: unitsValue,
          unitDurationMinutes: parsedDuration.ok ? parsedDuration.value : 1,
        }
      : {
          ...shared,
          additionalServiceId: line.additionalServiceId,
          price: parsedPrice.value,
          quantity: unitsValue,
          isSelected: line.isSelected,
          displayOrder: line.displayOrder,
        };
    setSaving(true);
    setFailed(false);
    const saved = await onSave(input, catalogId !== null && scope === 'catalog');
    setSaving(false);
    if (saved) onClose();
    else setFailed(true);
  }

  const values: Record<ServiceField, string> = { title, description, price, duration };
  const setters: Record<ServiceField, (value: string) => void> = { title: setTitle, description: setDescription, price: setPrice, duration: setDuration };

  const heading =
    mode === 'create'
      ? t(kind === 'main' ? 'session_services.create_main_service' : 'session_services.create_additional_service')
      : t(kind === 'main' ? 'session_services.edit_main_service' : 'session_services.edit_additional_service');

  return (
    <ServiceFormDialog
      title={heading}
      formId={ids.form}
      saving={saving}
      onClose={onClose}
      extraAction={
        mode === 'edit' &&
        onRemove && (
          <button type="button" className="button button-danger ssv-dialog-remove" disabled={saving} onClick={onRemove}>
            {t('common.remove')}
          </button>
        )
      }
    >
      <form id={ids.form} className="svc-form" onSubmit={(e) => void submit(e)} noValidate>
        <ServiceFields
          ids={ids}
          titleLabel={t('session_services.service_name')}
          values={values}
          onChange={(field, value) => setters[field](value)}
          errorOf={shownError}
          main={main}
          titleMaxLength={200}
          descriptionMaxLength={2000}
          onNumberKeyDown={blockSignAndExponentKeys}
          beforePrice={
            <div className="svc-field">
              <label htmlFor={ids.units}>{t(main ? 'session_services.units' : 'session_services.quantity')}</label>
              <DecimalInput {...refusalMarks(ids.units, shownError('units'))} value={units} onChange={setUnits} onKeyDown={blockSignAndExponentKeys} />
              <RefusalText id={ids.units} error={shownError('units')} />
            </div>
          }
        />
        {hasFactor && (
          <fieldset className="ssv-fieldset">
            <legend>{t('session_services.multiplier_label')}</legend>
            <div className="svc-field-row">
              {options && (
                <div className="svc-field">
                  <label htmlFor={`${ids.factor}-choice`}>{t('session_services.multiplier_label')}</label>
                  <select id={`${ids.factor}-choice`} value={factorChoice} onChange={(e) => setFactorChoice(e.target.value)}>
                    {options.map((o) => (
                      <option key={o.value} value={String(o.value)}>
                        {multiplierOptionLabel(o)}
                      </option>
                    ))}
                    <option value={CUSTOM}>{t('session_services.multiplier_custom')}</option>
                  </select>
                </div>
              )}
              {(!options || factorChoice === CUSTOM) && (
                <div className="svc-field">
                  <label htmlFor={ids.factor}>{t(options ? 'session_services.multiplier_custom' : 'session_services.multiplier_label')}</label>
                  <DecimalInput id={ids.factor} value={factor} onChange={setFactor} onKeyDown={blockSignAndExponentKeys} />
                </div>
              )}
            </div>
            <div className="svc-field">
              <label htmlFor={ids.reason}>{t('session_services.reason_label')}</label>
              <textarea id={ids.reason} rows={2} maxLength={500} value={reason} onChange={(e) => setReason(e.target.value)} />
            </div>
            <p className="ssv-effective-price">
              {t('session_services.effective_price')}: {format.formatCurrency(effectivePrice)}
            </p>
          </fieldset>
        )}
        <fieldset className="ssv-fieldset">
          <legend>{t('session_services.tax_section')}</legend>
          <div className="svc-field-row">
            <div className="svc-field">
              <label htmlFor={ids.taxRate}>{t('services.tax_rate')}</label>
              <DecimalInput
                {...refusalMarks(ids.taxRate, shownError('taxRate'))}
                unit="%"
                list={ids.rates}
                placeholder={t('session_services.tax_rate_unset')}
                value={taxRate}
                onChange={setTaxRate}
              />
              <datalist id={ids.rates}>
                {percentages.map((p) => (
                  <option key={p} value={format.formatNumber(p)} />
                ))}
              </datalist>
              <RefusalText id={ids.taxRate} error={shownError('taxRate')} />
            </div>
            <div className="svc-field">
              <label htmlFor={ids.taxParagraph}>{t('services.tax_paragraph')}</label>
              <input
                id={ids.taxParagraph}
                value={taxParagraph}
                maxLength={200}
                placeholder={t('services.tax_paragraph_placeholder', { context: format.regionContext })}
                onChange={(e) => setTaxParagraph(e.target.value)}
              />
            </div>
          </div>
          <CategoryField category={line.category} />
        </fieldset>
        {catalogId !== null && (
          <fieldset className="ssv-fieldset">
            <legend>{t('session_services.edit_scope')}</legend>
            <label className="ssv-radio">
              <input type="radio" name={`${ids.form}-scope`} checked={scope === 'session'} onChange={() => setScope('session')} />
              <span>
                {t('session_services.edit_scope_session')}
                <small>{t('session_services.edit_scope_session_hint')}</small>
              </span>
            </label>
            <label className="ssv-radio">
              <input type="radio" name={`${ids.form}-scope`} checked={scope === 'catalog'} onChange={() => setScope('catalog')} />
              <span>
                {t('session_services.edit_scope_catalog')}
                <small>{t('session_services.edit_scope_catalog_hint')}</small>
              </span>
            </label>
          </fieldset>
        )}
        {failed && (
          <p className="svc-form-error" role="alert">
            {t('services.save_failed')}
          </p>
        )}
      </form>
    </ServiceFormDialog>
  );
}
