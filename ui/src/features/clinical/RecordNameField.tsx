import type { Ref } from 'react';

/** A record's name or title, focused when its dialog opens; a refusal stands under it. */
export function RecordNameField({
  id,
  label,
  inputRef,
  value,
  maxLength,
  error,
  wide,
  onChange,
}: {
  id: string;
  label: string;
  inputRef: Ref<HTMLInputElement>;
  value: string;
  maxLength: number;
  error: string | null;
  /** Spans both columns of the form grid. */
  wide?: boolean;
  onChange(value: string): void;
}) {
  return (
    <div className={wide ? 'pf-field pf-span' : 'pf-field'}>
      <label className="pf-label" htmlFor={id}>
        {label}
      </label>
      <input
        ref={inputRef}
        id={id}
        className="pf-input"
        value={value}
        maxLength={maxLength}
        data-autofocus
        aria-invalid={error ? true : undefined}
        aria-describedby={error ? `${id}-error` : undefined}
        onChange={(e) => onChange(e.target.value)}
      />
      {error && (
        <p id={`${id}-error`} className="pf-error" role="alert">
          {error}
        </p>
      )}
    </div>
  );
}
