import { useEffect, useId, useRef, useState, type KeyboardEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { useClickOutside } from '../../shared/focus/useClickOutside';
import { useAdditionalServicesStore, useMainServicesStore } from '../services/catalogStore';
import type { AdditionalService, MainService } from '../services/servicesCommands';
import { DirectoryBadge, useLineDetail, VatBadge } from './formatting';
import type { SessionMainLine } from './types';

const contains = (title: string, query: string) => title.toLocaleLowerCase().includes(query.trim().toLocaleLowerCase());

/**
 * Arrow keys move a highlight over the options (the "create" entry first), Enter takes it;
 * the focus stays in the field that owns the list.
 */
function useOptionKeys(count: number, take: (index: number) => void) {
  const [highlight, setHighlight] = useState(0);
  const at = Math.min(highlight, Math.max(0, count - 1));
  function onKeyDown(e: KeyboardEvent<HTMLInputElement>): boolean {
    if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
      e.preventDefault();
      const step = e.key === 'ArrowDown' ? 1 : -1;
      setHighlight((at + step + count) % count);
      return true;
    }
    if (e.key === 'Enter') {
      e.preventDefault();
      take(at);
      return true;
    }
    return false;
  }
  return { highlight: at, setHighlight, onKeyDown };
}

const optionClass = (highlighted: boolean, extra = '') =>
  ['ssv-option', extra, highlighted ? 'ssv-option-highlight' : ''].filter(Boolean).join(' ');

/** The catalog lists load once per login when a picker first shows. */
export function useLoadedCatalogs() {
  const mainLoaded = useMainServicesStore((s) => s.loaded);
  const additionalLoaded = useAdditionalServicesStore((s) => s.loaded);
  useEffect(() => {
    if (!mainLoaded && !useMainServicesStore.getState().isLoading) void useMainServicesStore.getState().loadAll();
  }, [mainLoaded]);
  useEffect(() => {
    if (!additionalLoaded && !useAdditionalServicesStore.getState().isLoading) void useAdditionalServicesStore.getState().loadAll();
  }, [additionalLoaded]);
}

interface MainServiceInlinePickerProps {
  line: SessionMainLine | null;
  disabled: boolean;
  onPick(service: MainService): void;
  onCreateNew(): void;
}

/** A button showing the current main line; its list holds the active catalog main services. */
export function MainServiceInlinePicker({ line, disabled, onPick, onCreateNew }: MainServiceInlinePickerProps) {
  const { t } = useTranslation();
  const detail = useLineDetail();
  useLoadedCatalogs();
  const services = useMainServicesStore((s) => s.services);
  const [open, setOpen] = useState(false);
  const [query, setQuery] = useState('');
  const root = useRef<HTMLDivElement>(null);
  useClickOutside(root, open, () => setOpen(false));
  const matches = services.filter((s) => s.isActive && contains(s.title, query));

  const close = () => {
    setOpen(false);
    setQuery('');
  };
  const take = (index: number) => {
    close();
    if (index === 0) onCreateNew();
    else if (matches[index - 1]) onPick(matches[index - 1]!);
  };
  const keys = useOptionKeys(matches.length + 1, take);
  const listId = useId();
  const optionId = (index: number) => `${listId}-${index}`;

  return (
    <div className="ssv-picker" ref={root}>
      <button
        type="button"
        className="ssv-picker-button"
        aria-haspopup="listbox"
        aria-expanded={open}
        disabled={disabled}
        onClick={() => (open ? close() : setOpen(true))}
      >
        {line ? (
          <>
            <span className="ssv-line-title">
              {line.title} <DirectoryBadge source={line.source} sourceCode={line.sourceCode} /> <VatBadge taxRate={line.taxRate} />
            </span>
            <span className="ssv-line-detail">{detail(line.unitDurationMinutes, line.pricePerUnit, line.multiplier)}</span>
          </>
        ) : (
          <span className="ssv-placeholder">{t('session_services.select_main_service_placeholder')}</span>
        )}
      </button>
      {open && (
        <div className="ssv-dropdown">
          <input
            type="search"
            autoFocus
            role="combobox"
            aria-expanded="true"
            aria-controls={listId}
            aria-activedescendant={optionId(keys.highlight)}
            aria-label={t('services.search_placeholder')}
            placeholder={t('services.search_placeholder')}
            value={query}
            maxLength={200}
            onChange={(e) => {
              setQuery(e.target.value);
              keys.setHighlight(0);
            }}
            onKeyDown={(e) => {
              if (keys.onKeyDown(e)) return;
              if (e.key === 'Escape' || e.key === 'Tab') {
                if (e.key === 'Escape') e.preventDefault();
                close();
              }
            }}
          />
          <ul id={listId} role="listbox" aria-label={t('session_services.main_service')}>
            <li
              id={optionId(0)}
              role="option"
              aria-selected={false}
              className={optionClass(keys.highlight === 0, 'ssv-option-create')}
              onMouseDown={(e) => e.preventDefault()}
              onMouseEnter={() => keys.setHighlight(0)}
              onClick={() => take(0)}
            >
              {t('session_services.create_new_main_service')}
            </li>
            {matches.map((s, i) => (
              <li
                key={s.id}
                id={optionId(i + 1)}
                role="option"
                aria-selected={line?.mainServiceId === s.id}
                className={optionClass(keys.highlight === i + 1)}
                onMouseDown={(e) => e.preventDefault()}
                onMouseEnter={() => keys.setHighlight(i + 1)}
                onClick={() => take(i + 1)}
              >
                <span className="ssv-line-title">
                  {s.title} <DirectoryBadge source={s.source} sourceCode={s.sourceCode} />
                </span>
                <span className="ssv-line-detail">{detail(s.unitDurationMinutes, s.pricePerUnit, s.defaultMultiplier || 1)}</span>
              </li>
            ))}
          </ul>
          {matches.length === 0 && <p className="ssv-empty">{t('services.no_results')}</p>}
        </div>
      )}
    </div>
  );
}

interface AdditionalServiceSearchProps {
  usedIds: string[];
  disabled: boolean;
  onPick(service: AdditionalService): void;
  onCreateNew(): void;
}

/** A search field whose list offers the catalog's additional services not yet on the session. */
export function AdditionalServiceSearch({ usedIds, disabled, onPick, onCreateNew }: AdditionalServiceSearchProps) {
  const { t } = useTranslation();
  const detail = useLineDetail();
  const listId = useId();
  useLoadedCatalogs();
  const services = useAdditionalServicesStore((s) => s.services);
  const [query, setQuery] = useState('');
  const [open, setOpen] = useState(false);
  const root = useRef<HTMLDivElement>(null);
  useClickOutside(root, open, () => setOpen(false));
  const matches = services.filter((s) => s.isActive && !usedIds.includes(s.id) && contains(s.title, query));

  const done = () => {
    setQuery('');
    setOpen(false);
  };
  const take = (index: number) => {
    done();
    if (index === 0) onCreateNew();
    else if (matches[index - 1]) onPick(matches[index - 1]!);
  };
  const keys = useOptionKeys(matches.length + 1, take);
  const optionId = (index: number) => `${listId}-${index}`;

  return (
    <div className="ssv-search" ref={root}>
      <input
        type="search"
        role="combobox"
        aria-expanded={open}
        aria-controls={listId}
        aria-activedescendant={open ? optionId(keys.highlight) : undefined}
        aria-label={t('session_services.search_additional_service')}
        placeholder={t('session_services.search_additional_service')}
        value={query}
        maxLength={200}
        disabled={disabled}
        onFocus={() => setOpen(true)}
        onChange={(e) => {
          setQuery(e.target.value);
          setOpen(true);
          keys.setHighlight(0);
        }}
        onKeyDown={(e) => {
          if (open && keys.onKeyDown(e)) return;
          if (e.key === 'Escape' || e.key === 'Tab') {
            if (e.key === 'Escape') e.preventDefault();
            setOpen(false);
          }
        }}
      />
      {query && (
        <button type="button" className="ssv-icon-button" aria-label={t('session_services.clear_search')} onClick={done}>
          ×
        </button>
      )}
      {open && !disabled && (
        <div className="ssv-dropdown">
          <ul id={listId} role="listbox" aria-label={t('session_services.additional_services')}>
            <li
              id={optionId(0)}
              role="option"
              aria-selected={false}
              className={optionClass(keys.highlight === 0, 'ssv-option-create')}
              onMouseDown={(e) => e.preventDefault()}
              onMouseEnter={() => keys.setHighlight(0)}
              onClick={() => take(0)}
            >
              {t('session_services.create_new_additional_service')}
            </li>
            {matches.map((s, i) => (
              <li
                key={s.id}
                id={optionId(i + 1)}
                role="option"
                aria-selected={false}
                className={optionClass(keys.highlight === i + 1)}
                onMouseDown={(e) => e.preventDefault()}
                onMouseEnter={() => keys.setHighlight(i + 1)}
                onClick={() => take(i + 1)}
              >
                <span className="ssv-line-title">
                  {s.title} <DirectoryBadge source={s.source} sourceCode={s.sourceCode} />
                </span>
                <span className="ssv-line-detail">{detail(null, s.price, s.defaultMultiplier || 1)}</span>
              </li>
            ))}
          </ul>
          {matches.length === 0 && <p className="ssv-empty">{t('services.no_results')}</p>}
        </div>
      )}
    </div>
  );
}
