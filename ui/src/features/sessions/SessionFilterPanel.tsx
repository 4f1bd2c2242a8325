import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { DateInput } from '../../shared/forms/DateInput';
import { SelectMenu } from '../../shared/select/SelectMenu';
import {
  BILLED_FILTERS,
  dayInZone,
  fromTodayChange,
  hasDateRange,
  isBilledFilterDefault,
  isFromTodayActive,
  isSortDefault,
  joinSort,
  monthRangeInZone,
  SORT_FIELDS,
  splitSort,
  toggleDirection,
  userTimeZone,
} from './sessionFilter';
import { useSessionListStore } from './sessionListStore';

/** Sort, billing status and a day range; each non-default choice is marked and can be reset. */
export function SessionFilterPanel() {
  const { t } = useTranslation();
  const filter = useSessionListStore((s) => s.filter);
  const updateFilter = useSessionListStore((s) => s.updateFilter);
  // The range row starts open when a remembered filter holds a range.
  const [rangeOpen, setRangeOpen] = useState(() => hasDateRange(useSessionListStore.getState().filter));
  const { field, direction } = splitSort(filter.sortBy);
  const ranged = hasDateRange(filter);
  const today = dayInZone(new Date(), userTimeZone());

  function toggleRange() {
    if (rangeOpen && ranged) void updateFilter({ startDate: null, endDate: null });
    setRangeOpen((open) => !open);
  }

  return (
    <div className="session-filter">
      <div className="session-filter-line">
        <span className="session-filter-label" id="session-sort-by-label">
          {t('sessions.sort_by')}
        </span>
        <SelectMenu
          id="session-sort-by"
          labelledBy="session-sort-by-label"
          className="session-filter-select"
          value={field}
          options={SORT_FIELDS.map((f) => ({ value: f, label: t(`sessions.sort_${f}`) }))}
          onChange={(next) => void updateFilter({ sortBy: joinSort(next, direction) })}
        />
        <button
          type="button"
          className={isSortDefault(filter) ? 'session-filter-icon' : 'session-filter-icon highlighted'}
          aria-label={t('sessions.toggle_sort_direction')}
          title={direction === 'desc' ? t('sessions.sort_descending') : t('sessions.sort_ascending')}
          onClick={() => void updateFilter({ sortBy: toggleDirection(filter.sortBy) })}
        >
          {direction === 'desc' ? '↓' : '↑'}
        </button>
        <button
          type="button"
          className={ranged ? 'session-filter-icon highlighted' : 'session-filter-icon'}
          aria-label={t('sessions.date_range_clear')}
          title={t('sessions.date_range_clear')}
          aria-expanded={rangeOpen}
          onClick={toggleRange}
        >
          📅
        </button>
      </div>
      <div className="session-filter-line">
        <span className="session-filter-label" id="session-billed-label">
          {t('sessions.billed_filter')}
        </span>
        <SelectMenu
          id="session-billed"
          labelledBy="session-billed-label"
          className="session-filter-select"
          value={filter.billedFilter}
          options={BILLED_FILTERS.map((f) => ({ value: f, label: t(`sessions.filter_${f}`) }))}
          onChange={(billedFilter) => void updateFilter({ billedFilter })}
        />
      </div>
      {(!isSortDefault(filter) || !isBilledFilterDefault(filter)) && (
        <div className="session-filter-resets">
          {!isSortDefault(filter) && (
            <button type="button" className="link-button" onClick={() => void updateFilter({ sortBy: 'date_asc' })}>
              {t('sessions.reset_sort')}
            </button>
          )}
          {!isBilledFilterDefault(filter) && (
            <button type="button" className="link-button" onClick={() => void updateFilter({ billedFilter: 'all' })}>
              {t('sessions.reset_billed_filter')}
            </button>
          )}
        </div>
      )}
      {rangeOpen && (
        <div className="session-range">
          <div className="session-range-presets">
            <button
              type="button"
              className={isFromTodayActive(filter, today) ? 'session-chip active' : 'session-chip'}
              aria-pressed={isFromTodayActive(filter, today)}
              onClick={() => void updateFilter(fromTodayChange(filter, today))}
            >
              {t('sessions.date_preset_from_today')}
            </button>
            <button type="button" className="session-chip" onClick={() => void updateFilter(monthRangeInZone(new Date(), userTimeZone()))}>
              {t('sessions.date_preset_this_month')}
            </button>
          </div>
          <div className="session-range-fields">
            <label className="session-range-field">
              <span>{t('sessions.date_from')}</span>
              <DateInput id="session-range-from" className="session-input" value={filter.startDate ?? ''} onChange={(iso) => void updateFilter({ startDate: iso || null })} />
            </label>
            <label className="session-range-field">
              <span>{t('sessions.date_to')}</span>
              <DateInput id="session-range-to" className="session-input" value={filter.endDate ?? ''} onChange={(iso) => void updateFilter({ endDate: iso || null })} />
            </label>
          </div>
        </div>
      )}
    </div>
  );
}
