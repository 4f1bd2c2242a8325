import { useEffect } from 'react';
import { Navigate, Outlet } from 'react-router';
import { isMobileShell } from '../core/platform';
import { LegacyDataNotice } from '../features/auth/LegacyDataNotice';
import { isAuthenticatedStatus, selectIsAuthenticated, useAuthStore } from '../core/session/authStore';
import { startCatalogBootstrap } from '../features/services/bootstrapCatalogs';
import { markFirstScreenShown } from '../core/app/appInfoStore';
import { MAIN_CONTENT_ID } from '../shared/focus/focusZones';
import { NavigationSidebar } from './NavigationSidebar';
import { useOnboardingTakeover } from './onboardingTakeover';
import { startSignedInWork } from '../core/session/signedInWork';
import { AppTitleBar, PlainTitleBar } from './TitleBars';
import { FeedbackButton } from '../features/feedback/FeedbackButton';
import { Toaster } from '../shared/toasts/Toaster';
import { MaintenanceOverlay } from './MaintenanceOverlay';
import './layouts.css';

/** Every route: the page, and the toasts above it. */
export function RootLayout() {
  useEffect(() => {
    markFirstScreenShown();
  }, []);
  return (
    <>
      <Outlet />
      <Toaster />
      <MaintenanceOverlay />
    </>
  );
}

export function LoginLayout() {
  const authenticated = useAuthStore(selectIsAuthenticated);
  if (authenticated) return <Navigate to="/dashboard" replace />;
  return (
    <div className="login-layout">
      <PlainTitleBar />
      <main className="login-main">
        <Outlet />
      </main>
    </div>
  );
}

/** Work that belongs to a logged-in user and starts again when another one logs in. */
function useSignedInUser(userId: string | null) {
  useEffect(() => {
    if (!userId) return undefined;
    startCatalogBootstrap(userId);
    return startSignedInWork(userId);
  }, [userId]);
}

/** Everything after login: navigation, title bar, the page. Without a login, the login page. */
export function AppLayout() {
  const status = useAuthStore((s) => s.status);
  const userId = useAuthStore((s) => s.user?.id ?? null);
  // During logout the layout stays: its button shows the backup running.
  const allowed = isAuthenticatedStatus(status) || (status === 'logging-out' && userId !== null);
  useSignedInUser(allowed ? userId : null);
  const Wizard = useOnboardingTakeover();

  if (!allowed) return <Navigate to="/login" replace />;
  if (Wizard) return <Wizard />;
  return (
    <div className="app-layout">
      <NavigationSidebar />
      <div className="app-column">
        {!isMobileShell() && <AppTitleBar actions={<FeedbackButton />} />}
        <main id={MAIN_CONTENT_ID} className="app-main" tabIndex={-1}>
          <Outlet />
        </main>
      </div>
      <LegacyDataNotice />
    </div>
  );
}
