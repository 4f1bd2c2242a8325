import { invoke } from '../../core/invoke';

export interface Holiday {
  id: string;
  /** The calendar day, 'YYYY-MM-DD': the same day in every zone. */
  date: string;
  name: string;
  countryCode: 'at' | 'de';
}

/** Calendar days 'YYYY-MM-DD', both included. */
export interface HolidayRange {
  from: string;
  to: string;
}

export type HolidaySyncOutcome = 'fetched' | 'throttled' | 'disabled' | 'dropped';

export interface HolidaySyncResult {
  outcome: HolidaySyncOutcome;
  countryCode: string;
  /** How many were stored; only with 'fetched'. */
  stored?: number;
  nextSyncAt: string | null;
}

/** The holidays of the user's country (else Austria's) on the days of the range. */
export function getHolidays(range: HolidayRange): Promise<Holiday[]> {
  return invoke<Holiday[]>('holidays.getRange', range);
}

/** Fetches this year's and next year's holidays unless that was done less than a month ago or they are switched off. */
export function syncHolidays(): Promise<HolidaySyncResult> {
  return invoke<HolidaySyncResult>('holidays.sync');
}
