import { useId, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { parseDecimalText } from '../../shared/format/numberText';
import type { MultiplierOption } from '../services/servicesCommands';
import { useCatalogFormat } from '../services/useCatalogFormat';
import { formatMultiplier } from './formatting';
import { clampMultiplier } from './quantity';

const CUSTOM = 'custom';

export function multiplierOptionLabel(option: MultiplierOption): string {
  return `${formatMultiplier(option.value)}${option.label ? ` · ${option.label}` : ''}${option.isRecommended ? ' ★' : ''}`;
}

interface MultiplierControlsProps {
  multiplier: number;
  reason: string | null;
  options: MultiplierOption[] | null;
  disabled: boolean;
  onSave(multiplier: number, reason: string | null): void;
}

/** The factor of a fee-schedule line and why it was chosen, saved when they change. */
export function MultiplierControls({ multiplier, reason, options, disabled, onSave }: MultiplierControlsProps) {
  const { t } = useTranslation();
  const { language } = useCatalogFormat();
  const ids = { factor: useId(), reason: useId() };
  const hasOptions = !!options && options.length > 0;
  const isOption = hasOptions && options.some((o) => o.value === multiplier);
  const [custom, setCustom] = useState(false);
  const [factorDraft, setFactorDraft] = useState<string | null>(null);
  const [reasonDraft, setReasonDraft] = useState<string | null>(null);
  const currentReason = reasonDraft ?? reason ?? '';
  const storedReason = (text: string) => (text.trim() === '' ? null : text.trim());

  function commitFactor() {
    if (factorDraft === null) return;
    const parsed = parseDecimalText(factorDraft, language);
    const value = clampMultiplier(parsed.ok ? parsed.value : null);
    setFactorDraft(null);
    if (value !== multiplier) onSave(value, storedReason(currentReason));
  }

  function commitReason() {
    if (reasonDraft === null) return;
    const next = storedReason(reasonDraft);
    setReasonDraft(null);
    if (next !== reason) onSave(multiplier, next);
  }

  const showInput = custom || !hasOptions || !isOption;
  return (
    <div className="ssv-multiplier">
      <label htmlFor={ids.factor}>{t('session_services.multiplier_label')}:</label>
      {showInput ? (
        <>
          <input
            id={ids.factor}
            className="ssv-multiplier-input"
            inputMode="decimal"
            autoComplete="off"
            disabled={disabled}
            value={factorDraft ?? formatMultiplier(multiplier)}
            onChange={(e) => setFactorDraft(e.target.value)}
            onBlur={commitFactor}
            onKeyDown={(e) => {
              if (e.key === 'Enter') {
                e.preventDefault();
                commitFactor();
              }
            }}
          />
          {hasOptions && custom && (
            <button type="button" className="link-button" disabled={disabled} onClick={() => setCustom(false)}>
              {t('common.cancel')}
            </button>
          )}
        </>
      ) : (
        <select
          id={ids.factor}
          disabled={disabled}
          value={String(multiplier)}
          onChange={(e) => {
            if (e.target.value === CUSTOM) {
              setCustom(true);
              return;
            }
            onSave(Number(e.target.value), storedReason(currentReason));
          }}
        >
          {options!.map((o) => (
            <option key={o.value} value={String(o.value)}>
              {multiplierOptionLabel(o)}
            </option>
          ))}
          <option value={CUSTOM}>{t('session_services.multiplier_custom')}</option>
        </select>
      )}
      <input
        id={ids.reason}
        className="ssv-reason-input"
        aria-label={t('session_services.reason_label')}
        placeholder={t('session_services.reason_label')}
        maxLength={500}
        disabled={disabled}
        value={currentReason}
        onChange={(e) => setReasonDraft(e.target.value)}
        onBlur={commitReason}
        onKeyDown={(e) => {
          if (e.key === 'Enter') {
            e.preventDefault();
            commitReason();
          }
        }}
      />
    </div>
  );
}
