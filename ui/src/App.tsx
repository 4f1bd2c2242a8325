import { createBrowserRouter, Navigate } from 'react-router';
import { RouterProvider } from 'react-router/dom';
import { AppShell } from './features/shell/AppShell';
import { StartPage } from './features/start/StartPage';

export function createRouter() {
  return createBrowserRouter([
    {
      element: <AppShell />,
      children: [
        { index: true, element: <StartPage /> },
        // No other screens yet: unknown addresses land on the start page.
        { path: '*', element: <Navigate to="/" replace /> },
      ],
    },
  ]);
}

export function App({ router }: { router: ReturnType<typeof createRouter> }) {
  return <RouterProvider router={router} />;
}
