import { useTranslation } from 'react-i18next';
import { Navigate, type RouteObject } from 'react-router';
import { LoginPage } from './features/auth/LoginPage';
import { MAIN_AREAS, SETTINGS_AREA, type AreaKey } from './shell/areas';
import { ErrorPage } from './shell/ErrorPage';
import { AppLayout, LoginLayout, RootLayout } from './shell/layouts';
import { NotAvailablePage } from './shell/NotAvailablePage';
import { ProfileDetailPage, ProfilesIndexPage } from './features/profiles/ProfileDetailPage';
import { ProfilesLayout } from './features/profiles/ProfilesLayout';
import { SessionDetailPage } from './features/sessions/SessionDetailPage';
import { SessionsIndexPage } from './features/sessions/SessionsIndexPage';
import { SessionsLayout } from './features/sessions/SessionsLayout';
import { SettingsLayout } from './features/settings/SettingsLayout';
import { DEFAULT_SETTINGS_PAGE, SETTINGS_PAGES, type SettingsPage } from './features/settings/settingsPages';
import { SETTINGS_PAGE_ELEMENTS } from './features/settings/settingsPageElements';

// Each area's screens replace these as their features land.
function AreaNotAvailable({ area }: { area: AreaKey }) {
  const { t } = useTranslation();
  return <NotAvailablePage title={t(`nav.${area}`)} />;
}

function SettingsPageNotAvailable({ page }: { page: SettingsPage }) {
  const { t } = useTranslation();
  return <NotAvailablePage title={t(page.labelKey as 'settings.sidebar.personal')} />;
}

function AreaScreen({ area }: { area: AreaKey }) {
  const Screen = MAIN_AREAS.find((a) => a.key === area)?.Screen;
  return Screen ? <Screen /> : <AreaNotAvailable area={area} />;
}

const area = (key: AreaKey) => <AreaScreen area={key} />;

/** Paths and their search keys (`tab`, `id`): see ROUTE_TABS in core/navigation/routeTabs. */
export const routes: RouteObject[] = [
  {
    element: <RootLayout />,
    errorElement: <ErrorPage />,
    children: [
      { index: true, element: <Navigate to="/dashboard" replace /> },
      { path: 'login', element: <LoginLayout />, children: [{ index: true, element: <LoginPage /> }] },
      {
        element: <AppLayout />,
        children: [
          { path: 'dashboard', element: area('dashboard') },
          {
            path: 'profiles',
            element: <ProfilesLayout />,
            children: [
              { index: true, element: <ProfilesIndexPage /> },
              { path: ':profileId', element: <ProfileDetailPage /> },
            ],
          },
          {
            path: 'sessions',
            element: <SessionsLayout />,
            children: [
              { index: true, element: <SessionsIndexPage /> },
              { path: ':sessionId', element: <SessionDetailPage /> },
            ],
          },
          { path: 'supervisions', element: area('supervisions') },
          { path: 'calendar', element: area('calendar') },
          { path: 'transactions', element: area('transactions') },
          { path: 'finance', element: area('finance') },
          {
            path: SETTINGS_AREA.key,
            element: <SettingsLayout />,
            children: [
              { index: true, element: <Navigate to={DEFAULT_SETTINGS_PAGE} replace /> },
              ...SETTINGS_PAGES.map((page) => ({
                path: page.slug,
                element: SETTINGS_PAGE_ELEMENTS[page.slug] ?? <SettingsPageNotAvailable page={page} />,
              })),
              { path: '*', element: <Navigate to={`/settings/${DEFAULT_SETTINGS_PAGE}`} replace /> },
            ],
          },
        ],
      },
      { path: '*', element: <Navigate to="/" replace /> },
    ],
  },
];
