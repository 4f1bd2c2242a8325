import { useEffect, useState } from 'react';
import { flushPendingSaves } from '../core/events/pendingSaves';
import { useTranslation } from 'react-i18next';
import i18n from 'i18next';
import { createLogger } from '../core/logging/logger';
import { useAuthStore } from '../core/session/authStore';
import { useBackupProgressStore, type BackupProgress } from './backupProgress';
import { Spinner } from '../shared/icons';
import { snackbar } from '../shared/toasts/snackbar';
import { toggleMaximize } from './useWindowDrag';
import { closeWindow, minimizeWindow } from './windowCommands';
import { useWindowStore } from './windowStore';

const log = createLogger('window');

/** Keeps the window's state (maximised or not) current; resizes come from the system too. */
export function useWindowState() {
  const state = useWindowStore((s) => s.state);
  const refresh = useWindowStore((s) => s.refresh);
  useEffect(() => {
    void refresh();
    const onResize = () => void refresh();
    window.addEventListener('resize', onResize);
    return () => window.removeEventListener('resize', onResize);
  }, [refresh]);
  return state;
}

function stepText(progress: BackupProgress | null): string | null {
  if (!progress) return null;
  // The core may send a catalog key or a finished text.
  const label = i18n.exists(progress.label) ? i18n.t(progress.label as 'backups.exporting') : progress.label;
  return i18n.t('backups.progress_step', { step: progress.step, total: progress.total, label });
}

/** Minimise, maximise/restore and close, for the frameless desktop window. */
export function WindowControls() {
  const { t } = useTranslation();
  const state = useWindowState();
  const loggedIn = useAuthStore((s) => s.user !== null);
  const progress = useBackupProgressStore((s) => s.progress);
  const [closing, setClosing] = useState(false);

  if (!state?.desktop) return null;

  function close() {
    // With a user logged in the host backs up before the window goes; that can take a while.
    if (loggedIn) {
      useBackupProgressStore.getState().clear();
      setClosing(true);
    }
    flushPendingSaves()
      .then(closeWindow)
      .catch((e: unknown) => {
        log.error('window.close failed', e);
        setClosing(false);
        snackbar.error(t('shell.close_failed'));
      });
  }

  const closeTitle = closing ? (stepText(progress) ?? t('backups.exporting')) : t('shell.close');
  return (
    <div className="window-controls" role="group" aria-label={t('shell.window_controls')}>
      <button
        type="button"
        className="window-button"
        aria-label={t('shell.minimize')}
        title={t('shell.minimize')}
        onClick={() => minimizeWindow().catch((e: unknown) => log.error('window.minimize failed', e))}
      >
        <svg viewBox="0 0 10 10" aria-hidden="true">
          <path d="M0 5.5h10" />
        </svg>
      </button>
      <button
        type="button"
        className="window-button"
        aria-label={state.maximized ? t('shell.restore') : t('shell.maximize')}
        title={state.maximized ? t('shell.restore') : t('shell.maximize')}
        onClick={toggleMaximize}
      >
        {state.maximized ? (
          <svg viewBox="0 0 10 10" aria-hidden="true">
            <path d="M2.5 2.5V.5h7v7h-2M.5 2.5h7v7h-7z" />
          </svg>
        ) : (
          <svg viewBox="0 0 10 10" aria-hidden="true">
            <path d="M.5.5h9v9h-9z" />
          </svg>
        )}
      </button>
      <button
        type="button"
        className="window-button window-close"
        aria-label={t('shell.close')}
        aria-busy={closing || undefined}
        aria-description={closing ? closeTitle : undefined}
        title={closeTitle}
        disabled={closing}
        onClick={close}
      >
        {closing ? (
          <Spinner />
        ) : (
          <svg viewBox="0 0 10 10" aria-hidden="true">
            <path d="M.5.5l9 9M9.5.5l-9 9" />
          </svg>
        )}
      </button>
    </div>
  );
}
