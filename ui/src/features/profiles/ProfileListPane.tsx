import { useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useLocation, useNavigate, useParams, useSearchParams } from 'react-router';
import { useFeatureToggles } from '../../core/settings/featureToggles';
import { focusNavZone, focusTabsZone, LIST_ZONE } from '../../shared/focus/focusZones';
import { useListKeyboardNav } from '../../shared/focus/useListKeyboardNav';
import { CreateProfileDialog } from './CreateProfileDialog';
import { asksForCreateDialog } from './openCreateDialog';
import type { ProfileListItem } from './profileCommands';
import { useProfileListStore } from './profileListStore';
import { ProfileAvatar } from './ProfileAvatar';
import { ProfileSortPanel } from './ProfileSortPanel';
import { useVirtualRows } from './useVirtualRows';
import './ProfileListPane.css';

export const SEARCH_DELAY_MS = 300;
const ROW_HEIGHT = 56;

/** The name a list shows: in privacy mode only the code name. */
export function listDisplayName(item: ProfileListItem, codenameOnly: boolean): string {
  return codenameOnly ? item.codeName : item.fullName;
}

function SearchField() {
  const { t } = useTranslation();
  const stored = useProfileListStore((s) => s.filter.searchTerm);
  const updateFilter = useProfileListStore((s) => s.updateFilter);
  const [text, setText] = useState(typeof stored === 'string' ? stored : '');
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  useEffect(() => () => {
    if (timer.current) clearTimeout(timer.current);
  }, []);
  return (
    <input
      type="search"
      className="profile-search"
      data-focus-after-delete
      placeholder={t('profiles.search_placeholder')}
      aria-label={t('profiles.search_placeholder')}
      value={text}
      onChange={(e) => {
        const value = e.target.value;
        setText(value);
        if (timer.current) clearTimeout(timer.current);
        timer.current = setTimeout(() => void updateFilter({ searchTerm: value === '' ? null : value }), SEARCH_DELAY_MS);
      }}
    />
  );
}

interface ProfileListPaneProps {
  /** Other screens reuse the list to choose a client; they do not create one. */
  showAdd?: boolean;
  /** Opening a client elsewhere than the client's own page. */
  onOpen?: (profileId: string) => void;
  /** The chosen client when the address does not name it. */
  selectedProfileId?: string | null;
  /** The area's heading when another screen shows the list (the sessions area names itself). */
  title?: string;
}

export function ProfileListPane({ showAdd = true, onOpen, selectedProfileId, title }: ProfileListPaneProps = {}) {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const routeParams = useParams();
  const profileId = selectedProfileId !== undefined ? selectedProfileId : routeParams.profileId;
  const [params] = useSearchParams();
  const { showCodenameOnly } = useFeatureToggles();
  const profiles = useProfileListStore((s) => s.profiles);
  const status = useProfileListStore((s) => s.status);
  const loaded = useProfileListStore((s) => s.loaded);
  const hasSearch = useProfileListStore((s) => s.filter.searchTerm !== null && s.filter.searchTerm !== '');
  const location = useLocation();
  // Another screen may ask for the create dialog ("first client" on the start screen).
  const [creating, setCreating] = useState(() => showAdd && asksForCreateDialog(location.state));
  useEffect(() => {
    // Asked once: going back or reloading does not open it again.
    if (asksForCreateDialog(location.state)) void navigate(`${location.pathname}${location.search}`, { replace: true, state: null });
  }, [location, navigate]);
  const rows = useVirtualRows(profiles.length, ROW_HEIGHT);
  const [focusTarget, setFocusTarget] = useState<number | null>(null);

  const selectedIndex = profileId ? profiles.findIndex((p) => p.id === profileId) : -1;

  function open(index: number) {
    const item = profiles[index];
    if (!item) return;
    if (onOpen) {
      onOpen(item.id);
      return;
    }
    // Another client keeps the tab that is open.
    const tab = params.get('tab');
    void navigate(`/profiles/${item.id}${tab ? `?tab=${encodeURIComponent(tab)}` : ''}`);
  }

  const nav = useListKeyboardNav(profiles.length, {
    selectedIndex: selectedIndex === -1 ? null : selectedIndex,
    onActivate: (i) => {
      open(i);
      // Rows out of view are not drawn: bring the row in, then give it focus.
      rows.reveal(i);
      setFocusTarget(i);
    },
    onExit: (direction) => {
      if (direction === 'left') focusNavZone();
      if (direction === 'right') focusTabsZone();
    },
  });

  const rowElements = useRef(new Map<number, HTMLElement>());
  useEffect(() => {
    if (focusTarget === null) return;
    const el = rowElements.current.get(focusTarget);
    if (el && document.activeElement !== el) el.focus();
    setFocusTarget(null);
  }, [focusTarget, rows.first, rows.last]);

  const visible = profiles.slice(rows.first, rows.last);
  return (
    <aside className="profile-list-pane" aria-label={t('nav.profiles')}>
      <div className="profile-list-tools">
        <h1 className="profile-list-title">{title ?? t('nav.profiles')}</h1>
        {showAdd && (
          <button type="button" className="button button-primary profile-add" disabled={status === 'creating'} onClick={() => setCreating(true)}>
            + {t('profiles.add_profile')}
          </button>
        )}
        <div className="profile-search-row">
          <SearchField />
          <ProfileSortPanel />
        </div>
      </div>
      <div
        className="profile-list-scroll"
        ref={rows.box}
        onScroll={rows.onScroll}
        data-focus-zone={LIST_ZONE}
        onKeyDown={nav.onKeyDown}
        onFocus={nav.onFocus}
      >
        {status === 'error' && !loaded ? (
          <p className="profile-list-empty" role="alert">
            {t('common.something_went_wrong')}
          </p>
        ) : loaded && profiles.length === 0 ? (
          <p className="profile-list-empty">{hasSearch ? t('profiles.no_matches') : t('profiles.no_profiles')}</p>
        ) : (
          <ul className="profile-list" role="listbox" aria-label={t('nav.profiles')} style={{ height: rows.totalHeight }}>
            {visible.map((item, offset) => {
              const index = rows.first + offset;
              const selected = index === selectedIndex;
              const register = nav.registerItem(index);
              return (
                <li
                  key={item.id}
                  role="option"
                  aria-selected={selected}
                  className={selected ? 'profile-row selected' : 'profile-row'}
                  style={{ top: index * ROW_HEIGHT, height: ROW_HEIGHT }}
                  tabIndex={nav.getTabIndex(index)}
                  ref={(el) => {
                    register(el);
                    if (el) rowElements.current.set(index, el);
                    else rowElements.current.delete(index);
                  }}
                  onClick={() => open(index)}
                >
                  <ProfileAvatar avatarPath={item.avatarPath} gender={item.gender} inactive={!item.isActive} />
                  <span className="profile-row-text">
                    <span className="profile-row-name">{listDisplayName(item, showCodenameOnly)}</span>
                    {!showCodenameOnly && <span className="profile-row-code">{item.codeName}</span>}
                  </span>
                  {!item.isActive && <span className="profile-row-badge">{t('profiles.status_inactive')}</span>}
                  {item.isExample && <span className="profile-row-badge profile-row-sample">{t('profiles.sample_badge')}</span>}
                </li>
              );
            })}
          </ul>
        )}
      </div>
      {creating && (
        <CreateProfileDialog
          onClose={() => setCreating(false)}
          onCreated={(id) => {
            setCreating(false);
            void navigate(`/profiles/${id}?tab=general`);
          }}
        />
      )}
    </aside>
  );
}
