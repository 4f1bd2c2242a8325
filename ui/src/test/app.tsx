import { render } from '@testing-library/react';
import { StrictMode } from 'react';
import { createMemoryRouter, RouterProvider, type RouteObject } from 'react-router';
import type { AuthState, User } from '../core/session/authCommands';
import { initialAuthState, useAuthStore } from '../core/session/authStore';
import { useFeatureTogglesStore } from '../core/settings/featureToggles';
import { routes } from '../routes';
import { fakeCore } from './fakeCore';

export const testUser: User = {
  id: 'u1',
  email: 'anna@example.org',
  name: 'anna',
  fullName: 'Anna Berger',
  uid: null,
  connectCallId: null,
  releaseChannel: null,
  dataCollectionPermission: null,
  country: 'AT',
  nrLogins: 4,
  jobType: null,
};

export function authState(overrides: Partial<AuthState> = {}): AuthState {
  return { ...initialAuthState, ...overrides };
}

export function signedIn(overrides: Partial<AuthState> = {}): AuthState {
  return authState({ status: 'authenticated', user: testUser, loginMode: 'online', ...overrides });
}

/** Puts the page in the state the core reported. */
export function applyAuth(state: AuthState): void {
  useAuthStore.getState().apply(state);
}

type Handlers = Parameters<typeof fakeCore>[0];

/** Commands every screen may call: app info, readiness and a browser (no window buttons). */
export const baseHandlers: Handlers = {
  'app.info': () => ({ name: 'Caravell', version: '0.8.0', channel: 'stable' }),
  'app.ready': () => null,
  'window.state': () => ({ desktop: false, maximized: false, minimized: false }),
  // The catalog bootstrap every login starts; the catalog screens' own tests answer more.
  'services.bootstrap': () => ({ ran: false }),
  // What the start screen reads: a new user's empty practice.
  'profiles.getProfileCount': () => 0,
  'billing.getDefaultBillingAccount': () => null,
  'billing.getBootstrapFailure': () => null,
  'services.getAll': () => [],
  // The switches every login loads: the core holds what the test set in the store.
  'feature_toggles.get': () => {
    const { userId: _owner, ...toggles } = useFeatureTogglesStore.getState();
    return toggles;
  },
};

/** The real route table in memory, starting at the given address. */
export function renderRoutes(path: string, handlers: Handlers = {}, table: RouteObject[] = routes) {
  const core = fakeCore({ ...baseHandlers, ...handlers });
  const router = createMemoryRouter(table, { initialEntries: [path] });
  const view = render(
    <StrictMode>
      <RouterProvider router={router} />
    </StrictMode>,
  );
  return { core, router, view, path: () => `${router.state.location.pathname}${router.state.location.search}` };
}
