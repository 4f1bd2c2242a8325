/** A record's free text (notes, description). */
export function RecordNotesField({
  id,
  label,
  value,
  wide,
  onChange,
}: {
  id: string;
  label: string;
  value: string;
  /** Spans both columns of the form grid. */
  wide?: boolean;
  onChange(value: string): void;
}) {
  return (
    <div className={wide ? 'pf-field pf-span' : 'pf-field'}>
      <label className="pf-label" htmlFor={id}>
        {label}
      </label>
      <textarea id={id} className="pf-input pf-notes" value={value} maxLength={100_000} onChange={(e) => onChange(e.target.value)} />
    </div>
  );
}
