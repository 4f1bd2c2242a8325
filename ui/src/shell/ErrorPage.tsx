import { useEffect } from 'react';
import { Link, useLocation, useNavigate, useRouteError } from 'react-router';
import i18n from 'i18next';
import en from '../i18n/en.json';
import { currentLanguage } from '../i18n';
import { reportRenderError } from '../core/logging/renderErrors';
import { markFirstScreenShown } from '../core/app/appInfoStore';
import { PlainTitleBar } from './TitleBars';
import './ErrorPage.css';

type ErrorText = keyof typeof en.shell & `error_${string}`;

/**
 * In the interface language, read without the translation hook: the failure may lie in the
 * translations themselves, and then the English catalog's own text stands in.
 */
function errorText(key: ErrorText): string {
  try {
    const text = i18n.t(`shell.${key}`);
    if (typeof text === 'string' && text !== '' && text !== `shell.${key}`) return text;
  } catch {
    // falls through to the catalog
  }
  return en.shell[key];
}

function errorLanguage(): string {
  try {
    return currentLanguage();
  } catch {
    return 'en';
  }
}

/** The page for a rendering error anywhere. */
export function ErrorPage() {
  const error = useRouteError();
  const location = useLocation();
  const navigate = useNavigate();

  useEffect(() => {
    reportRenderError('rendering failed:', error);
    markFirstScreenShown();
  }, [error]);

  return (
    <div className="error-layout" lang={errorLanguage()}>
      <PlainTitleBar />
      <main className="error-page">
        <div className="error-card" role="alert">
          <h1>{errorText('error_title')}</h1>
          <p>{errorText('error_body')}</p>
          <div className="error-actions">
            <button
              type="button"
              className="button button-primary"
              // A new navigation to the same address renders the route afresh.
              onClick={() => void navigate(`${location.pathname}${location.search}`, { replace: true })}
            >
              {errorText('error_retry')}
            </button>
            <Link to="/" className="button">
              {errorText('error_home')}
            </Link>
          </div>
        </div>
      </main>
    </div>
  );
}
