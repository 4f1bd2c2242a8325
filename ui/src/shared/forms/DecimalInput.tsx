import type { InputHTMLAttributes } from 'react';
import './forms.css';

interface DecimalInputProps extends Omit<InputHTMLAttributes<HTMLInputElement>, 'value' | 'onChange' | 'type'> {
  /** The text as typed ("23,45"); the form reads it with parseDecimalText. */
  value: string;
  onChange(text: string): void;
  /** Shown after the field, e.g. "€". */
  unit?: string;
}

/**
 * An amount in the interface language's notation. The text is kept exactly as typed —
 * a comma stays a comma — and checked when it is used, so the field never shows a value
 * other than the one that is taken.
 */
export function DecimalInput({ value, onChange, unit, className, ...rest }: DecimalInputProps) {
  const input = (
    <input
      {...rest}
      className={className}
      type="text"
      inputMode="decimal"
      autoComplete="off"
      value={value}
      onChange={(e) => onChange(e.target.value)}
    />
  );
  if (!unit) return input;
  return (
    <div className="decimal-input">
      {input}
      <span className="decimal-input-unit" aria-hidden="true">
        {unit}
      </span>
    </div>
  );
}
