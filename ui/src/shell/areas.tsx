import type { JSX } from 'react';
import { CalendarScreen } from '../features/calendar/CalendarScreen';
import { StartPage } from '../features/start/StartPage';
import {
  BillingIcon,
  CalendarIcon,
  DashboardIcon,
  FinanceIcon,
  ProfilesIcon,
  SessionsIcon,
  SettingsIcon,
  SupervisionsIcon,
} from '../shared/icons';

export type AreaKey =
  | 'dashboard'
  | 'profiles'
  | 'sessions'
  | 'supervisions'
  | 'calendar'
  | 'transactions'
  | 'finance'
  | 'settings';

export interface Area {
  key: AreaKey;
  path: string;
  labelKey: `nav.${AreaKey}`;
  Icon: (props: { className?: string }) => JSX.Element;
  /** The area's screen; without one the area says it is not available yet. */
  Screen?: () => JSX.Element;
}

const area = (key: AreaKey, Icon: Area['Icon'], Screen?: Area['Screen']): Area => ({
  key,
  path: `/${key}`,
  labelKey: `nav.${key}`,
  Icon,
  ...(Screen ? { Screen } : {}),
});

/** The working areas in navigation order; settings sits apart at the bottom. */
export const MAIN_AREAS: readonly Area[] = [
  // Until the dashboard is built, the first screen is the start checklist.
  area('dashboard', DashboardIcon, StartPage),
  area('profiles', ProfilesIcon),
  area('sessions', SessionsIcon),
  area('supervisions', SupervisionsIcon),
  area('calendar', CalendarIcon, CalendarScreen),
  area('transactions', BillingIcon),
  area('finance', FinanceIcon),
];

export const SETTINGS_AREA: Area = area('settings', SettingsIcon);

/** "/profiles/42" belongs to "/profiles"; "/profilesX" does not. */
export function isActivePath(pathname: string, target: string): boolean {
  return pathname === target || pathname.startsWith(`${target}/`);
}
