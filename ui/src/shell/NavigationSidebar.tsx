import { useEffect, useRef } from 'react';
import { useTranslation } from 'react-i18next';
import { NavLink, useLocation, useNavigate } from 'react-router';
import { useAuthStore } from '../core/session/authStore';
import { useFeatureToggles } from '../core/settings/featureToggles';
import { isActivePath, MAIN_AREAS, SETTINGS_AREA, type Area } from './areas';
import { focusContentZone, NAV_ZONE } from '../shared/focus/focusZones';
import { LogoutIcon, Spinner } from '../shared/icons';
import { Logo } from '../shared/Logo';
import { snackbar } from '../shared/toasts/snackbar';
import { useListKeyboardNav } from '../shared/focus/useListKeyboardNav';
import { useWindowDrag } from './useWindowDrag';
import './NavigationSidebar.css';

/** While the backup before logout runs, a lasting notice says why nothing happens yet. */
function useLogoutBackupNotice(running: boolean) {
  const { t } = useTranslation();
  const toastId = useRef<string | null>(null);
  useEffect(() => {
    if (!running) return undefined;
    toastId.current = snackbar.info(t('backups.logout_backup_in_progress'), { persistent: true, durationMs: Infinity });
    return () => {
      if (toastId.current) snackbar.dismiss(toastId.current);
      toastId.current = null;
    };
  }, [running, t]);
}

export function NavigationSidebar() {
  const { t } = useTranslation();
  const { pathname } = useLocation();
  const navigate = useNavigate();
  const { supervisionsEnabled } = useFeatureToggles();
  const loggingOut = useAuthStore((s) => s.status === 'logging-out');
  const backupRunning = useAuthStore((s) => s.preLogoutBackupInProgress);
  const logout = useAuthStore((s) => s.logout);
  const drag = useWindowDrag();
  useLogoutBackupNotice(backupRunning);

  const areas: Area[] = [...MAIN_AREAS.filter((a) => a.key !== 'supervisions' || supervisionsEnabled), SETTINGS_AREA];
  const logoutIndex = areas.length;
  const selected = areas.findIndex((a) => isActivePath(pathname, a.path));

  const nav = useListKeyboardNav(areas.length + 1, {
    orientation: 'vertical',
    activateOnMove: false,
    selectedIndex: selected === -1 ? null : selected,
    isItemDisabled: (i) => i === logoutIndex && loggingOut,
    onActivate: (i) => {
      if (i === logoutIndex) void logout();
      else void navigate(areas[i]!.path);
    },
    onExit: (direction) => {
      if (direction === 'right') focusContentZone();
    },
  });

  const link = (a: Area, i: number) => (
    <li key={a.key}>
      <NavLink
        to={a.path}
        ref={nav.registerItem(i)}
        tabIndex={nav.getTabIndex(i)}
        className={i === selected ? 'nav-entry active' : 'nav-entry'}
        aria-current={i === selected ? 'page' : undefined}
      >
        <a.Icon className="nav-icon" />
        <span>{t(a.labelKey)}</span>
      </NavLink>
    </li>
  );

  return (
    <nav
      className="sidebar"
      aria-label={t('nav.label')}
      data-focus-zone={NAV_ZONE}
      onKeyDown={nav.onKeyDown}
      onFocus={nav.onFocus}
    >
      <div className="sidebar-logo" {...drag} data-testid="sidebar-logo">
        <Logo className="sidebar-logo-mark" />
        <span className="sidebar-logo-name">{t('shell.title')}</span>
      </div>
      <ul className="sidebar-list">{areas.slice(0, -1).map(link)}</ul>
      <ul className="sidebar-list sidebar-bottom">
        {link(SETTINGS_AREA, areas.length - 1)}
        <li>
          <button
            type="button"
            ref={nav.registerItem(logoutIndex)}
            tabIndex={nav.getTabIndex(logoutIndex)}
            className="nav-entry"
            disabled={loggingOut}
            aria-busy={loggingOut || undefined}
            onClick={() => void logout()}
          >
            {loggingOut ? <Spinner className="nav-icon" /> : <LogoutIcon className="nav-icon" />}
            <span>{backupRunning ? t('backups.exporting') : t('auth.logout')}</span>
          </button>
        </li>
      </ul>
    </nav>
  );
}
