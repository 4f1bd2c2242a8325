import { useEffect, useState } from 'react';
import { createLogger } from '../../core/logging/logger';
import { isAuthenticatedStatus, useAuthStore } from '../../core/session/authStore';
import { useFeatureTogglesStore } from '../../core/settings/featureToggles';
import { getHolidays, syncHolidays, type Holiday, type HolidayRange } from './holidaysCommands';

const log = createLogger('holidays');

/** How the calendar draws a holiday: purple, white text. */
export const HOLIDAY_EVENT_COLOR = '#a855f7';

const NONE: Holiday[] = [];

/**
 * The holidays a calendar shows for its visible range. While the screen is open it fetches
 * them when it opens, when another user logs in and when the switch goes on (the core asks
 * the server at most once a month); it reads the range on every change and after a fetch.
 * With the switch off or nobody logged in it answers none at once. Failures show nothing:
 * a failed read keeps the list it had.
 */
export function useHolidays(range: HolidayRange | null): Holiday[] {
  const userId = useAuthStore((s) => (isAuthenticatedStatus(s.status) ? (s.user?.id ?? null) : null));
  const enabled = useFeatureTogglesStore((s) => s.holidaysEnabled);
  const [holidays, setHolidays] = useState<Holiday[]>(NONE);
  const [fetches, setFetches] = useState(0);
  const active = userId !== null && enabled;

  useEffect(() => {
    if (!active) return undefined;
    let current = true;
    syncHolidays()
      .then((result) => {
        if (current && result.outcome === 'fetched') setFetches((n) => n + 1);
      })
      .catch((e: unknown) => log.warn('Holiday sync failed', e));
    return () => {
      current = false;
    };
  }, [active, userId]);

  const from = range?.from ?? null;
  const to = range?.to ?? null;
  useEffect(() => {
    if (!active || !from || !to) return undefined;
    let current = true;
    getHolidays({ from, to })
      .then((list) => {
        if (current) setHolidays(list);
      })
      .catch((e: unknown) => log.warn('Loading holidays failed', e));
    return () => {
      current = false;
    };
  }, [active, userId, from, to, fetches]);

  return active && from && to ? holidays : NONE;
}
