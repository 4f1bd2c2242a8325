import { forwardRef, useEffect, useId, useImperativeHandle, useRef, useState, type KeyboardEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { createLogger } from '../../core/logging/logger';
import { CODE_SYSTEMS, searchCodes, type ClinicalCode } from './clinicalCommands';
import { useDiagnosesStore } from './diagnosesStore';

const log = createLogger('code-picker');

export interface CodePickerHandle {
  /** Opens the list and puts the focus in the search field. */
  open(): void;
}

interface CodePickerProps {
  value: ClinicalCode | null;
  onChange(code: ClinicalCode): void;
  labelledBy: string;
  invalid?: boolean;
  describedBy?: string;
}

type Results = { status: 'idle' | 'loading' | 'failed' } | { status: 'ready'; codes: ClinicalCode[]; term: string };

const systemBadge = (code: ClinicalCode) => (code.id.startsWith('icd11:') ? 'ICD-11' : 'ICD-10');

/**
 * Finds a diagnosis code in the built-in lists: a combobox that searches as it opens and with
 * every typed character; only the newest search's answer is shown.
 */
export const CodePicker = forwardRef<CodePickerHandle, CodePickerProps>(function CodePicker(
  { value, onChange, labelledBy, invalid, describedBy },
  ref,
) {
  const { t } = useTranslation();
  const listId = useId();
  const input = useRef<HTMLInputElement>(null);
  const [open, setOpen] = useState(false);
  const [term, setTerm] = useState('');
  const systems = useDiagnosesStore((s) => s.codeSystems);
  const setSystems = useDiagnosesStore((s) => s.setCodeSystems);
  const [results, setResults] = useState<Results>({ status: 'idle' });
  const [highlight, setHighlight] = useState(0);
  const sequence = useRef(0);

  useImperativeHandle(ref, () => ({
    open() {
      setOpen(true);
      input.current?.focus();
    },
  }));

  useEffect(() => {
    if (!open || systems.length === 0) return;
    const mine = ++sequence.current;
    const typed = term.trim();
    setResults({ status: 'loading' });
    searchCodes(systems, typed).then(
      (codes) => {
        if (mine !== sequence.current) return;
        setResults({ status: 'ready', codes, term: typed });
        setHighlight(0);
      },
      (e: unknown) => {
        if (mine !== sequence.current) return;
        log.error('code search failed', e);
        setResults({ status: 'failed' });
      },
    );
  }, [open, term, systems]);

  const codes = results.status === 'ready' ? results.codes : [];

  function choose(code: ClinicalCode) {
    onChange(code);
    setOpen(false);
    setTerm('');
  }

  function onKeyDown(e: KeyboardEvent<HTMLInputElement>) {
    if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
      e.preventDefault();
      if (!open) {
        setOpen(true);
        return;
      }
      const step = e.key === 'ArrowDown' ? 1 : -1;
      setHighlight((h) => (codes.length === 0 ? 0 : (h + step + codes.length) % codes.length));
    } else if (e.key === 'Enter') {
      if (open && codes[highlight]) {
        e.preventDefault();
        choose(codes[highlight]);
      }
    } else if (e.key === 'Escape' && open) {
      // Closes the list only, not the dialog around it.
      e.preventDefault();
      e.stopPropagation();
      setOpen(false);
    }
  }

  const several = systems.length > 1;
  const activeId = open && codes[highlight] ? `${listId}-${highlight}` : undefined;

  return (
    <div className="code-picker">
      <div className="code-picker-systems" role="group" aria-label={t('profiles.code_systems')}>
        {CODE_SYSTEMS.map((system) => (
          <label key={system} className="code-picker-system">
            <input
              type="checkbox"
              checked={systems.includes(system)}
              onChange={(e) =>
                // Kept in the lists' own order.
                setSystems(CODE_SYSTEMS.filter((x) => (x === system ? e.target.checked : systems.includes(x))))
              }
            />
            {t(`profiles.code_system.${system}`)}
          </label>
        ))}
      </div>
      {value && (
        <p className="code-picker-value">
          <strong>{value.code}</strong> {value.label}
        </p>
      )}
      <input
        ref={input}
        className="pf-input"
        data-autofocus
        role="combobox"
        aria-labelledby={labelledBy}
        aria-expanded={open}
        aria-controls={listId}
        aria-autocomplete="list"
        aria-activedescendant={activeId}
        aria-invalid={invalid || undefined}
        aria-describedby={describedBy}
        placeholder={value ? t('profiles.change_clinical_code') : t('profiles.search_clinical_code')}
        value={term}
        maxLength={200}
        onFocus={() => setOpen(true)}
        onBlur={() => setOpen(false)}
        onClick={() => setOpen(true)}
        onChange={(e) => {
          setTerm(e.target.value);
          setOpen(true);
        }}
        onKeyDown={onKeyDown}
      />
      {open && (
        <div className="code-picker-popup">
          {systems.length === 0 ? (
            <p className="code-picker-note" role="status">
              {t('profiles.diagnoses_no_systems_warning')}
            </p>
          ) : results.status === 'failed' ? (
            <p className="pf-error" role="alert">
              {t('profiles.code_search_failed')}
            </p>
          ) : results.status === 'ready' && codes.length === 0 ? (
            <p className="code-picker-note" role="status">
              {results.term ? t('profiles.no_codes_found') : t('profiles.select_clinical_code')}
            </p>
          ) : null}
          <ul id={listId} role="listbox" aria-labelledby={labelledBy} className="code-picker-list">
            {codes.map((code, i) => (
              <li
                key={code.id}
                id={`${listId}-${i}`}
                role="option"
                aria-selected={i === highlight}
                className={i === highlight ? 'code-picker-option active' : 'code-picker-option'}
                // Keeps the focus in the search field.
                onMouseDown={(e) => e.preventDefault()}
                onMouseEnter={() => setHighlight(i)}
                onClick={() => choose(code)}
              >
                <span className="code-picker-code">{code.code}</span>
                <span className="code-picker-label">{code.label}</span>
                {several && <span className="clin-badge">{systemBadge(code)}</span>}
              </li>
            ))}
          </ul>
        </div>
      )}
    </div>
  );
});
