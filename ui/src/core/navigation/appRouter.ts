import type { createBrowserRouter } from 'react-router';

export type AppRouter = ReturnType<typeof createBrowserRouter>;

let appRouter: AppRouter | null = null;

/** Code outside screens (stores, toasts' actions) navigates through this. */
export function registerAppRouter(router: AppRouter): void {
  appRouter = router;
}

export function getAppRouter(): AppRouter | null {
  return appRouter;
}
