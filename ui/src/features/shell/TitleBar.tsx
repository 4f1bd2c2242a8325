import { useEffect, type MouseEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { LanguageSwitch } from './LanguageSwitch';
import { Logo } from './Logo';
import { closeWindow, minimizeWindow, startDraggingWindow, toggleMaximizeWindow } from './windowCommands';
import { useWindowStore } from './windowStore';
import './TitleBar.css';

function logFailure(command: string) {
  return (e: unknown) => console.error(`caravell: ${command} failed`, e);
}

/** The desktop window is frameless: this bar moves it and holds its buttons. */
export function TitleBar() {
  const { t } = useTranslation();
  const state = useWindowStore((s) => s.state);
  const refresh = useWindowStore((s) => s.refresh);
  const desktop = state?.desktop === true;

  useEffect(() => {
    void refresh();
    const onResize = () => void refresh();
    window.addEventListener('resize', onResize);
    return () => window.removeEventListener('resize', onResize);
  }, [refresh]);

  function onDragAreaMouseDown(e: MouseEvent) {
    // The second press of a double-click must reach onDoubleClick, not start a move.
    if (!desktop || e.button !== 0 || e.detail > 1) return;
    startDraggingWindow().catch(logFailure('window.startDragging'));
  }

  function toggleMaximize() {
    toggleMaximizeWindow()
      .then(() => refresh())
      .catch(logFailure('window.toggleMaximize'));
  }

  return (
    <header className="titlebar">
      <div
        className="titlebar-drag"
        data-testid="titlebar-drag"
        onMouseDown={onDragAreaMouseDown}
        onDoubleClick={desktop ? toggleMaximize : undefined}
      >
        <Logo className="titlebar-logo" />
        <span className="titlebar-title">{t('shell.title')}</span>
      </div>
      <LanguageSwitch />
      {desktop && (
        <div className="titlebar-controls" role="group" aria-label={t('shell.windowControls')}>
          <button
            type="button"
            className="titlebar-button"
            aria-label={t('shell.minimize')}
            title={t('shell.minimize')}
            onClick={() => minimizeWindow().catch(logFailure('window.minimize'))}
          >
            <svg viewBox="0 0 10 10" aria-hidden="true">
              <path d="M0 5.5h10" />
            </svg>
          </button>
          <button
            type="button"
            className="titlebar-button"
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
            className="titlebar-button titlebar-close"
            aria-label={t('shell.close')}
            title={t('shell.close')}
            onClick={() => closeWindow().catch(logFailure('window.close'))}
          >
            <svg viewBox="0 0 10 10" aria-hidden="true">
              <path d="M.5.5l9 9M9.5.5l-9 9" />
            </svg>
          </button>
        </div>
      )}
    </header>
  );
}
