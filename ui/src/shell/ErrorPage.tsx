import { useEffect } from 'react';
import { Link, useLocation, useNavigate, useRouteError } from 'react-router';
import { createLogger } from '../core/logging/logger';
import { markFirstScreenShown } from '../core/app/appInfoStore';
import { PlainTitleBar } from './TitleBars';
import './ErrorPage.css';

const log = createLogger('render');

/**
 * The page for a rendering error anywhere. Its texts are fixed English on purpose: the
 * failure may lie in the translations themselves.
 */
export function ErrorPage() {
  const error = useRouteError();
  const location = useLocation();
  const navigate = useNavigate();

  useEffect(() => {
    log.error('rendering failed:', error);
    markFirstScreenShown();
  }, [error]);

  return (
    <div className="error-layout" lang="en">
      <PlainTitleBar />
      <main className="error-page">
        <div className="error-card" role="alert">
          <h1>Something went wrong</h1>
          <p>An unexpected error occurred. You can try again or navigate back.</p>
          <div className="error-actions">
            <button
              type="button"
              className="button button-primary"
              // A new navigation to the same address renders the route afresh.
              onClick={() => void navigate(`${location.pathname}${location.search}`, { replace: true })}
            >
              Try again
            </button>
            <Link to="/" className="button">
              Go to home
            </Link>
          </div>
        </div>
      </main>
    </div>
  );
}
