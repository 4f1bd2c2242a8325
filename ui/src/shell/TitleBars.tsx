import { useRef, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { useLocation, useNavigate, useNavigationType } from 'react-router';
import { isMacOS } from '../core/platform';
import { useTestPhase } from '../core/session/authStore';
import { openAppLink } from '../core/app/appLinks';
import { BackIcon, ForwardIcon, HelpIcon } from '../shared/icons';
import { LanguageSwitch } from './LanguageSwitch';
import { Logo } from '../shared/Logo';
import { useWindowDrag } from './useWindowDrag';
import { useWindowState, WindowControls } from './WindowControls';
import './TitleBars.css';

function HelpButton() {
  const { t } = useTranslation();
  return (
    <button
      type="button"
      className="titlebar-icon-button"
      aria-label={t('shell.help')}
      title={t('shell.help')}
      onClick={() => void openAppLink('help')}
    >
      <HelpIcon />
    </button>
  );
}

/** On a Mac the system draws its own window buttons at the left; leave room for them. */
function useMacGap(): boolean {
  const state = useWindowState();
  return state?.desktop === true && isMacOS(true);
}

/** The right end of both bars: feature buttons, help, language and (except on macOS) the window buttons. */
function TitleBarEnd({ actions, macGap }: { actions?: ReactNode; macGap: boolean }) {
  return (
    <>
      <div className="titlebar-fill" />
      <div className="titlebar-actions">
        {actions}
        <HelpButton />
        <LanguageSwitch />
      </div>
      {!macGap && <WindowControls />}
    </>
  );
}

/** Above the login page and the error page. `actions` takes buttons of later features (notifications). */
export function PlainTitleBar({ actions }: { actions?: ReactNode }) {
  const { t } = useTranslation();
  const drag = useWindowDrag();
  const macGap = useMacGap();
  return (
    <header className={macGap ? 'titlebar titlebar-mac' : 'titlebar'} data-testid="titlebar" {...drag}>
      <div className="titlebar-brand">
        <Logo className="titlebar-logo" />
        <span className="titlebar-title">{t('shell.title')}</span>
      </div>
      <TitleBarEnd actions={actions} macGap={macGap} />
    </header>
  );
}

/**
 * How far back and forward the history reaches. The router numbers its entries (idx); a
 * push cuts everything after it off.
 */
function useHistoryReach() {
  const location = useLocation();
  const type = useNavigationType();
  const furthest = useRef(0);
  void location; // re-read on every navigation
  const idx = (window.history.state as { idx?: number } | null)?.idx ?? 0;
  furthest.current = type === 'PUSH' ? idx : Math.max(furthest.current, idx);
  return { canGoBack: idx > 0, canGoForward: idx < furthest.current };
}

/** Above every screen after login. `actions` takes buttons of later features (feedback, bell). */
export function AppTitleBar({ actions }: { actions?: ReactNode }) {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const drag = useWindowDrag();
  const macGap = useMacGap();
  const testPhase = useTestPhase();
  const { canGoBack, canGoForward } = useHistoryReach();
  return (
    <header className={macGap ? 'titlebar titlebar-app titlebar-mac' : 'titlebar titlebar-app'} data-testid="titlebar" {...drag}>
      <div className="titlebar-history" role="group" aria-label={t('shell.history')}>
        <button
          type="button"
          className="titlebar-icon-button"
          aria-label={t('shell.back')}
          title={t('shell.back')}
          disabled={!canGoBack}
          onClick={() => void navigate(-1)}
        >
          <BackIcon />
        </button>
        <button
          type="button"
          className="titlebar-icon-button"
          aria-label={t('shell.forward')}
          title={t('shell.forward')}
          disabled={!canGoForward}
          onClick={() => void navigate(1)}
        >
          <ForwardIcon />
        </button>
      </div>
      {testPhase && <span className="testphase-pill">{t('migration_phase.testphase_pill')}</span>}
      <TitleBarEnd actions={actions} macGap={macGap} />
    </header>
  );
}
