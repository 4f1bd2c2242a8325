import { useTranslation } from 'react-i18next';
import { NavLink, Outlet, useLocation, useNavigate } from 'react-router';
import { focusNavZone, LIST_ZONE } from '../../shared/focus/focusZones';
import { useListKeyboardNav } from '../../shared/focus/useListKeyboardNav';
import { SETTINGS_PAGES } from './settingsPages';
import './SettingsLayout.css';

/** The settings menu on the left, the chosen page beside it. */
export function SettingsLayout() {
  const { t } = useTranslation();
  const { pathname } = useLocation();
  const navigate = useNavigate();
  const selected = SETTINGS_PAGES.findIndex((p) => pathname === `/settings/${p.slug}`);
  const nav = useListKeyboardNav(SETTINGS_PAGES.length, {
    selectedIndex: selected === -1 ? null : selected,
    onActivate: (i) => void navigate(`/settings/${SETTINGS_PAGES[i]!.slug}`),
    onExit: (direction) => {
      if (direction === 'left') focusNavZone();
    },
  });
  return (
    <div className="settings-layout">
      <nav
        className="settings-menu"
        aria-label={t('nav.settings')}
        data-focus-zone={LIST_ZONE}
        onKeyDown={nav.onKeyDown}
        onFocus={nav.onFocus}
      >
        <h1 className="settings-menu-title">{t('nav.settings')}</h1>
        <ul>
          {SETTINGS_PAGES.map((page, i) => (
            <li key={page.slug}>
              <NavLink
                to={`/settings/${page.slug}`}
                ref={nav.registerItem(i)}
                tabIndex={nav.getTabIndex(i)}
                className={i === selected ? 'settings-entry active' : 'settings-entry'}
                aria-current={i === selected ? 'page' : undefined}
              >
                {t(page.labelKey as 'settings.sidebar.personal')}
              </NavLink>
            </li>
          ))}
        </ul>
      </nav>
      <div className="settings-page">
        <Outlet />
      </div>
    </div>
  );
}
