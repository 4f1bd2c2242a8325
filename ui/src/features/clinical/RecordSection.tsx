import type { ReactNode, Ref } from 'react';

/** A titled list of records with its add button; the heading names the section for readers. */
export function RecordSection({
  titleId,
  title,
  addLabel,
  addRef,
  onAdd,
  emptyText,
  children,
}: {
  titleId: string;
  title: string;
  addLabel: string;
  addRef?: Ref<HTMLButtonElement>;
  onAdd(): void;
  /** Shown instead of the list when it is known to be empty. */
  emptyText: string | null;
  children: ReactNode;
}) {
  return (
    <section aria-labelledby={titleId} className="clin-section">
      <div className="pf-section-head">
        <h2 id={titleId} className="pf-section-title">
          {title}
        </h2>
        <button ref={addRef} type="button" className="button" onClick={onAdd}>
          {addLabel}
        </button>
      </div>
      {emptyText !== null && <p className="clin-empty">{emptyText}</p>}
      <ul className="clin-list">{children}</ul>
    </section>
  );
}
