import { useCallback } from 'react';
import { useSearchParams } from 'react-router';

/** The `tab` search key of the screens that have tabs, in the order they are shown. */
export const ROUTE_TABS = {
  profile: ['overview', 'general', 'anamnesis', 'therapeutic-tools', 'diagnostics', 'documents'],
  session: ['general', 'protocol', 'documents'],
  supervisions: ['overview', 'list'],
  finance: ['overview', 'income', 'expense'],
} as const;

export type TabScreen = keyof typeof ROUTE_TABS;
export type TabOf<S extends TabScreen> = (typeof ROUTE_TABS)[S][number];

/**
 * The tab a screen opens on without one in the address: the first tab with content. A client
 * opens on "general" (personal data) while the overview is not built.
 */
export const DEFAULT_TABS: { readonly [S in TabScreen]: TabOf<S> } = {
  profile: 'general',
  session: 'general',
  supervisions: 'overview',
  finance: 'overview',
};

/** Reads the tab (an unknown value counts as the default) and changes only the search key. */
export function useTabParam<S extends TabScreen>(screen: S): [TabOf<S>, (tab: TabOf<S>, extra?: Record<string, string | null>) => void] {
  const [params, setParams] = useSearchParams();
  const tabs: readonly string[] = ROUTE_TABS[screen];
  const raw = params.get('tab');
  const tab = (raw !== null && tabs.includes(raw) ? raw : DEFAULT_TABS[screen]) as TabOf<S>;
  const setTab = useCallback(
    (next: TabOf<S>, extra: Record<string, string | null> = {}) => {
      setParams(
        (prev) => {
          const updated = new URLSearchParams(prev);
          updated.set('tab', next);
          for (const [key, value] of Object.entries(extra)) {
            if (value === null) updated.delete(key);
            else updated.set(key, value);
          }
          return updated;
        },
        { replace: true },
      );
    },
    [setParams],
  );
  return [tab, setTab];
}
