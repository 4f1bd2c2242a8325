import { useEffect, useRef, useState, type RefObject } from 'react';
import { useTranslation } from 'react-i18next';
import { useClickOutside } from '../../shared/focus/useClickOutside';
import { PREDEFINED_PROFILE_FIELDS, type PredefinedProfileField } from './profileCommands';
import { PREDEFINED_FIELD_LABELS } from './profileFields';
import './FieldMenu.css';

interface FieldMenuProps<F extends string> {
  shown: readonly F[];
  /** The "Add field" button: where the focus goes back after Escape or a removed field. */
  buttonRef: RefObject<HTMLButtonElement | null>;
  onAddPredefined(field: F): void;
  onAddCustom(label: string): void;
  /** The optional fields on offer and their label keys, in menu order; the client's own by default. */
  fields?: readonly F[];
  labels?: Record<F, string>;
}

/** "Add Field": the optional fields not shown yet, searchable, and a custom field with a name of one's own. */
export function FieldMenu<F extends string = PredefinedProfileField>({
  shown,
  buttonRef,
  onAddPredefined,
  onAddCustom,
  fields = PREDEFINED_PROFILE_FIELDS as unknown as readonly F[],
  labels = PREDEFINED_FIELD_LABELS as Record<F, string>,
}: FieldMenuProps<F>) {
  const { t } = useTranslation();
  const [open, setOpen] = useState(false);
  const [search, setSearch] = useState('');
  const [naming, setNaming] = useState(false);
  const [name, setName] = useState('');
  const root = useRef<HTMLDivElement>(null);
  const panel = useRef<HTMLDivElement>(null);

  // The menu opens below the button, which may sit near the bottom of the page.
  useEffect(() => {
    if (open) panel.current?.scrollIntoView?.({ block: 'nearest' });
  }, [open, naming]);

  useClickOutside(root, open, close);

  function close() {
    setOpen(false);
    setSearch('');
    setNaming(false);
    setName('');
  }

  const needle = search.trim().toLocaleLowerCase();
  const offered = fields.filter((f) => !shown.includes(f)).filter((f) => t(labels[f] as 'profiles.company').toLocaleLowerCase().includes(needle));

  function confirmName() {
    const label = name.trim();
    if (label === '') return;
    onAddCustom(label);
    close();
  }

  return (
    <div className="field-menu" ref={root}>
      <button ref={buttonRef} type="button" className="button field-menu-button" aria-expanded={open} onClick={() => (open ? close() : setOpen(true))}>
        + {t('profiles.add_field')}
      </button>
      {open && (
        <div
          ref={panel}
          className="field-menu-panel"
          role="dialog"
          aria-label={t('profiles.add_field')}
          onKeyDown={(e) => {
            if (e.key === 'Escape') {
              e.stopPropagation();
              close();
              buttonRef.current?.focus();
            }
          }}
        >
          {naming ? (
            <input
              className="pf-input"
              autoFocus
              value={name}
              placeholder={t('profiles.custom_field_name_placeholder')}
              aria-label={t('profiles.create_custom_field')}
              onChange={(e) => setName(e.target.value)}
              onKeyDown={(e) => {
                if (e.key === 'Enter') {
                  e.preventDefault();
                  confirmName();
                }
              }}
            />
          ) : (
            <>
              <input
                className="pf-input"
                autoFocus
                value={search}
                placeholder={t('profiles.search_fields_placeholder')}
                aria-label={t('profiles.search_fields_placeholder')}
                onChange={(e) => setSearch(e.target.value)}
              />
              <ul className="field-menu-list">
                {offered.map((field) => (
                  <li key={field}>
                    <button
                      type="button"
                      className="field-menu-item"
                      onClick={() => {
                        onAddPredefined(field);
                        close();
                      }}
                    >
                      {t(labels[field] as 'profiles.company')}
                    </button>
                  </li>
                ))}
                {offered.length === 0 && <li className="field-menu-empty">{t('profiles.no_results')}</li>}
              </ul>
              <button type="button" className="field-menu-item field-menu-custom" onClick={() => setNaming(true)}>
                + {t('profiles.create_custom_field')}
              </button>
            </>
          )}
        </div>
      )}
    </div>
  );
}
