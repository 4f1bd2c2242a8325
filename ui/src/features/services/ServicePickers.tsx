import { useEffect, useId, useState, type KeyboardEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { createLogger } from '../../core/logging/logger';
import { entryPrice, searchServices, type AdditionalService, type CatalogKind, type CatalogEntryOf, type MainService } from './servicesCommands';
import { useCatalogFormat } from './useCatalogFormat';

const log = createLogger('service-picker');
const SEARCH_DELAY_MS = 120;

/** Active entries whose title contains the typed text; the core does the matching. */
function useServiceSearch<K extends CatalogKind>(kind: K, query: string) {
  const [results, setResults] = useState<CatalogEntryOf<K>[] | null>(null);
  useEffect(() => {
    let live = true;
    const timer = setTimeout(() => {
      searchServices(kind, query)
        .then((found) => {
          if (live) setResults(found);
        })
        .catch((e: unknown) => {
          log.error('service search failed', e);
          if (live) setResults([]);
        });
    }, SEARCH_DELAY_MS);
    return () => {
      live = false;
      clearTimeout(timer);
    };
  }, [kind, query]);
  return results;
}

interface MainServicePickerProps {
  /** The chosen entry, also when it is no longer active. */
  selected: MainService | null;
  selectedMissing?: boolean;
  onSelect: (service: MainService) => void;
  onClear: () => void;
  label: string;
}

/** Picks one active main service; typing narrows the list, arrows and Enter choose. */
export function MainServicePicker({ selected, selectedMissing = false, onSelect, onClear, label }: MainServicePickerProps) {
  const { t } = useTranslation();
  const format = useCatalogFormat();
  const inputId = useId();
  const listId = useId();
  const [query, setQuery] = useState('');
  const [highlight, setHighlight] = useState(0);
  const results = useServiceSearch('main', query);
  const options = results ?? [];

  useEffect(() => setHighlight(0), [results]);

  function onKeyDown(e: KeyboardEvent<HTMLInputElement>) {
    if (options.length === 0) return;
    if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
      e.preventDefault();
      const step = e.key === 'ArrowDown' ? 1 : -1;
      setHighlight((h) => (h + step + options.length) % options.length);
    } else if (e.key === 'Enter') {
      e.preventDefault();
      const option = options[highlight];
      if (option) onSelect(option);
    }
  }

  return (
    <div className="svc-picker">
      <label htmlFor={inputId}>{label}</label>
      <div className="svc-picker-current">
        <span>
          {selected
            ? `${selected.title} · ${t('services.minutes', { count: selected.unitDurationMinutes })} · ${format.formatCurrency(entryPrice(selected))}`
            : selectedMissing
              ? t('service_templates.unknown_service')
              : t('service_templates.no_main_service')}
        </span>
        {(selected || selectedMissing) && (
          <button type="button" className="link-button" onClick={onClear}>
            {t('services.clear_selection')}
          </button>
        )}
      </div>
      <input
        id={inputId}
        type="search"
        role="combobox"
        aria-expanded="true"
        aria-controls={listId}
        aria-activedescendant={options[highlight] ? `${listId}-${options[highlight].id}` : undefined}
        placeholder={t('services.search_placeholder')}
        value={query}
        onChange={(e) => setQuery(e.target.value)}
        onKeyDown={onKeyDown}
        autoComplete="off"
      />
      <ul id={listId} role="listbox" className="svc-picker-list" aria-label={label}>
        {options.map((service, i) => (
          <li
            key={service.id}
            id={`${listId}-${service.id}`}
            role="option"
            aria-selected={selected?.id === service.id}
            className={i === highlight ? 'svc-option svc-option-highlight' : 'svc-option'}
            onMouseDown={(e) => e.preventDefault()}
            onClick={() => onSelect(service)}
          >
            <span>{service.title}</span>
            <span className="svc-option-meta">
              {t('services.minutes', { count: service.unitDurationMinutes })} · {format.formatCurrency(service.pricePerUnit)}
            </span>
          </li>
        ))}
      </ul>
      {results !== null && options.length === 0 && <p className="svc-empty">{t('services.no_results')}</p>}
    </div>
  );
}

interface AdditionalServicePickerProps {
  selectedIds: readonly string[];
  onToggle: (service: AdditionalService, checked: boolean) => void;
  label: string;
  disabled?: boolean;
}

/** Checks any number of active additional services. */
export function AdditionalServicePicker({ selectedIds, onToggle, label, disabled = false }: AdditionalServicePickerProps) {
  const { t } = useTranslation();
  const format = useCatalogFormat();
  const inputId = useId();
  const [query, setQuery] = useState('');
  const results = useServiceSearch('additional', query);
  const options = results ?? [];

  return (
    <fieldset className="svc-picker" disabled={disabled}>
      <legend>{label}</legend>
      <div className="svc-picker-current">
        <span>{t('services.selected_count', { count: selectedIds.length })}</span>
      </div>
      <input
        id={inputId}
        type="search"
        aria-label={`${label}: ${t('services.search_placeholder')}`}
        placeholder={t('services.search_placeholder')}
        value={query}
        onChange={(e) => setQuery(e.target.value)}
        autoComplete="off"
      />
      <ul className="svc-picker-list">
        {options.map((service) => (
          <li key={service.id} className="svc-option">
            <label className="svc-check">
              <input type="checkbox" checked={selectedIds.includes(service.id)} onChange={(e) => onToggle(service, e.target.checked)} />
              <span>{service.title}</span>
            </label>
            <span className="svc-option-meta">{format.formatCurrency(service.price)}</span>
          </li>
        ))}
      </ul>
      {results !== null && options.length === 0 && <p className="svc-empty">{t('services.no_results')}</p>}
    </fieldset>
  );
}
