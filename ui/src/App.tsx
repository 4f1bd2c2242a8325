import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { createBrowserRouter, RouterProvider } from 'react-router';

import { createLogger } from './core/logging/logger';
import { useAuthStore } from './core/session/authStore';
import { Spinner } from './shared/icons';
import { PlainTitleBar } from './shell/TitleBars';
import { routes } from './routes';
import './shell/layouts.css';

const log = createLogger('app');

export function createRouter() {
  return createBrowserRouter(routes);
}

/** Shown while the automatic login runs: the window can already be moved and closed. */
function BootScreen() {
  const { t } = useTranslation();
  return (
    <div className="boot-layout">
      <PlainTitleBar />
      <main className="boot-main" role="status" aria-label={t('shell.starting')}>
        <Spinner />
      </main>
    </div>
  );
}

/** No route shows before the automatic login has finished, so no redirect races it. */
export function App({ router }: { router: ReturnType<typeof createRouter> }) {
  const [ready, setReady] = useState(false);
  useEffect(() => {
    let live = true;
    useAuthStore
      .getState()
      .checkAutoLogin()
      .catch((e: unknown) => log.error('App initialization failed', e))
      .finally(() => {
        if (live) setReady(true);
      });
    return () => {
      live = false;
    };
  }, []);
  return ready ? <RouterProvider router={router} /> : <BootScreen />;
}
