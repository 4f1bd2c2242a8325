import { useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useClickOutside } from '../../shared/focus/useClickOutside';
import { SelectMenu } from '../../shared/select/SelectMenu';
import { SHOW_FILTERS, SORT_FIELDS, type SortProfileBy } from './profileCommands';
import { DEFAULT_PROFILE_FILTER, useProfileListStore } from './profileListStore';
import './ProfileSortPanel.css';

const SORT_LABELS: Record<SortProfileBy, string> = {
  last_name: 'profiles.sort_last_name',
  code_name: 'profiles.sort_code_name',
  number_of_sessions: 'profiles.sort_sessions',
  profile_number: 'profiles.sort_profile_number',
};

function SortIcon() {
  return (
    <svg className="icon" viewBox="0 0 24 24" fill="none" stroke="currentColor" strokeWidth="1.8" strokeLinecap="round" aria-hidden="true">
      <path d="M4 6h16M7 12h10M10 18h4" />
    </svg>
  );
}

/** Sort field and direction, which clients to show, and a reset for each that is not the default. */
export function ProfileSortPanel() {
  const { t } = useTranslation();
  const filter = useProfileListStore((s) => s.filter);
  const sortIsDefault = useProfileListStore((s) => s.sortIsDefault);
  const showIsDefault = useProfileListStore((s) => s.showIsDefault);
  const updateFilter = useProfileListStore((s) => s.updateFilter);
  const [open, setOpen] = useState(false);
  const root = useRef<HTMLDivElement>(null);
  const sortButton = useRef<HTMLButtonElement>(null);

  useClickOutside(root, open, () => setOpen(false));

  const highlighted = !sortIsDefault || !showIsDefault;
  const descending = filter.sortDirection === 'desc';
  return (
    <div className="profile-sort" ref={root}>
      <button
        ref={sortButton}
        type="button"
        className={highlighted ? 'profile-sort-button highlighted' : 'profile-sort-button'}
        aria-label={t('profiles.sort_and_filter')}
        title={t('profiles.sort_and_filter')}
        aria-expanded={open}
        onClick={() => setOpen((o) => !o)}
      >
        <SortIcon />
      </button>
      {open && (
        <div
          className="profile-sort-panel"
          role="dialog"
          aria-label={t('profiles.sort_and_filter')}
          onKeyDown={(e) => {
            if (e.key === 'Escape') {
              e.stopPropagation();
              setOpen(false);
              sortButton.current?.focus();
            }
          }}
        >
          <span className="profile-sort-label" id="profile-sort-by-label">
            {t('profiles.sort_by')}
          </span>
          <div className="profile-sort-line">
            <SelectMenu
              id="profile-sort-by"
              labelledBy="profile-sort-by-label"
              className="profile-sort-select"
              value={filter.sortBy}
              options={SORT_FIELDS.map((f) => ({ value: f, label: t(SORT_LABELS[f] as 'profiles.sort_last_name') }))}
              onChange={(sortBy) => void updateFilter({ sortBy })}
            />
            <button
              type="button"
              className="profile-sort-direction"
              aria-label={t('profiles.toggle_sort_direction')}
              title={descending ? t('profiles.sort_descending') : t('profiles.sort_ascending')}
              onClick={() => void updateFilter({ sortDirection: descending ? 'asc' : 'desc' })}
            >
              {descending ? '↓' : '↑'}
            </button>
          </div>
          <span className="profile-sort-label" id="profile-show-label">
            {t('profiles.show_filter')}
          </span>
          <SelectMenu
            id="profile-show"
            labelledBy="profile-show-label"
            className="profile-sort-select"
            value={filter.showFilter}
            options={SHOW_FILTERS.map((f) => ({ value: f, label: t(`profiles.show_${f}`) }))}
            onChange={(showFilter) => void updateFilter({ showFilter })}
          />
          {(!sortIsDefault || !showIsDefault) && (
            <div className="profile-sort-resets">
              {!sortIsDefault && (
                <button
                  type="button"
                  className="link-button"
                  onClick={() => void updateFilter({ sortBy: DEFAULT_PROFILE_FILTER.sortBy, sortDirection: DEFAULT_PROFILE_FILTER.sortDirection })}
                >
                  {t('profiles.reset_sort')}
                </button>
              )}
              {!showIsDefault && (
                <button type="button" className="link-button" onClick={() => void updateFilter({ showFilter: DEFAULT_PROFILE_FILTER.showFilter })}>
                  {t('profiles.reset_show_filter')}
                </button>
              )}
            </div>
          )}
        </div>
      )}
    </div>
  );
}
