import { useEffect, useId, useRef, useState, type KeyboardEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { decimalInputText } from '../../shared/format/numberText';
import { numberRefusalText } from '../../shared/forms/numberRefusalText';
import { useCatalogFormat } from '../services/useCatalogFormat';
import { judgeQuantity, QUANTITY_RANGE, QUANTITY_STEP, roundToHalf } from './quantity';

const COMMIT_DELAY_MS = 300;

interface QuantityControlProps {
  value: number;
  onChange(value: number): void;
  disabled?: boolean;
  /** The field's accessible name, e.g. "Units". */
  label: string;
}

/**
 * Units or a quantity in half steps. While focused the field holds a draft, committed 300 ms
 * after the last keystroke, on leaving and on Enter; Escape goes back to the stored value.
 * A value it cannot take is refused at the field and nothing is sent.
 */
export function QuantityControl({ value, onChange, disabled = false, label }: QuantityControlProps) {
  const { t } = useTranslation();
  const { language } = useCatalogFormat();
  const errorId = useId();
  const input = useRef<HTMLInputElement>(null);
  const [draft, setDraft] = useState<string | null>(null);
  const [refusal, setRefusal] = useState<string | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  // The text last sent: leaving the field after the delayed commit must not send it twice.
  const sentText = useRef<string | null>(null);
  const dropping = useRef(false);
  const shown = (v: number) => decimalInputText(v, language, Number.isInteger(v) ? 0 : v * 10 === Math.round(v * 10) ? 1 : 2);

  // A pending commit goes with the control.
  useEffect(() => () => clearTimeout(timer.current), []);

  function refusalText(reason: 'required' | 'notNumber' | 'outOfRange'): string {
    if (reason === 'outOfRange') return t('common.number_out_of_range', { min: shown(QUANTITY_RANGE.min), max: shown(QUANTITY_RANGE.max) });
    return numberRefusalText(t, reason);
  }

  function commit(text: string, leaving: boolean) {
    clearTimeout(timer.current);
    if (leaving) setDraft(null);
    if (text === sentText.current) return;
    const verdict = judgeQuantity(text, value, language);
    if (verdict.kind === 'refused') {
      setRefusal(refusalText(verdict.reason));
      return;
    }
    setRefusal(null);
    if (verdict.kind === 'send') {
      sentText.current = text;
      onChange(verdict.value);
    }
  }

  function change(text: string) {
    setDraft(text);
    sentText.current = null;
    clearTimeout(timer.current);
    timer.current = setTimeout(() => commit(text, false), COMMIT_DELAY_MS);
  }

  function step(direction: 1 | -1) {
    const next = roundToHalf(value + direction * QUANTITY_STEP);
    if (next !== value && next <= QUANTITY_RANGE.max) onChange(next);
  }

  function onKeyDown(e: KeyboardEvent<HTMLInputElement>) {
    if (e.key === 'Enter') {
      e.preventDefault();
      input.current?.blur();
    } else if (e.key === 'Escape') {
      e.preventDefault();
      e.stopPropagation();
      clearTimeout(timer.current);
      setRefusal(null);
      setDraft(null);
      // Leaving must not commit the dropped draft.
      dropping.current = true;
      input.current?.blur();
    } else if (e.key === 'ArrowUp' || e.key === 'ArrowDown') {
      e.preventDefault();
      clearTimeout(timer.current);
      setDraft(null);
      step(e.key === 'ArrowUp' ? 1 : -1);
    }
  }

  return (
    <span className="ssv-quantity">
      <input
        ref={input}
        type="text"
        inputMode="decimal"
        autoComplete="off"
        className="ssv-quantity-input"
        aria-label={label}
        aria-invalid={refusal ? true : undefined}
        aria-describedby={refusal ? errorId : undefined}
        disabled={disabled}
        value={draft ?? shown(value)}
        onFocus={() => {
          sentText.current = null;
          setDraft(shown(value));
        }}
        onChange={(e) => change(e.target.value)}
        onBlur={(e) => {
          if (dropping.current) {
            dropping.current = false;
            return;
          }
          if (draft !== null) commit(e.target.value, true);
        }}
        onKeyDown={onKeyDown}
      />
      {refusal && (
        <span id={errorId} className="ssv-field-error" role="alert">
          {refusal}
        </span>
      )}
    </span>
  );
}
