import { invoke } from '../../core/invoke';
import type { Session, SessionDetail } from '../session-services/types';

export type SortSessionBy = 'date_asc' | 'date_desc' | 'name_asc' | 'name_desc';
export type BilledFilter = 'all' | 'billed' | 'unbilled';

export interface SessionFilter {
  sortBy: SortSessionBy;
  billedFilter: BilledFilter;
  searchTerm: string;
  /** Local calendar days, both ends included; null: open. */
  startDate: string | null;
  endDate: string | null;
}

// A session and its detail are shaped once, next to the services editor that reads them most closely.
export type { Session, SessionDetail, SessionEventLink, SessionGoalLink, SessionMetricValue } from '../session-services/types';

export interface SessionUpdate {
  number?: number;
  customName?: string | null;
  day?: string;
  time?: string;
  excludedFromFinances?: boolean;
}

export const listSessions = (profileId: string, filter: SessionFilter) =>
  invoke<{ items: Session[]; filter: SessionFilter }>('sessions.getAll', { profileId, filter: wireFilter(filter) });

/** Open ends are left out: the core reads a missing day as no bound. */
function wireFilter(filter: SessionFilter): Record<string, unknown> {
  const { startDate, endDate, ...rest } = filter;
  return { ...rest, ...(startDate ? { startDate } : {}), ...(endDate ? { endDate } : {}) };
}

export const getSessionDetail = (id: string) => invoke<SessionDetail>('sessions.getDetail', { id });
export const createSession = (profileId: string) => invoke<Session>('sessions.create', { profileId });
export const updateSession = (id: string, change: SessionUpdate) => invoke<Session>('sessions.update', { id, ...change });
export const deleteSession = (id: string) => invoke<{ deleted: true }>('sessions.delete', { id });
export const transferSession = (id: string, profileId: string) => invoke<Session>('sessions.transfer', { id, profileId });
export const isSessionNumberTaken = (profileId: string, number: number, day: string, sessionId?: string) =>
  invoke<boolean>('sessions.isSessionNumberTaken', { profileId, number, day, ...(sessionId ? { sessionId } : {}) });

export const linkGoal = (sessionId: string, goalId: string) => invoke<SessionDetail>('sessions.linkGoal', { sessionId, goalId });
export const unlinkGoal = (sessionId: string, goalId: string) => invoke<SessionDetail>('sessions.unlinkGoal', { sessionId, goalId });
export const linkEvent = (sessionId: string, eventId: string) => invoke<SessionDetail>('sessions.linkEvent', { sessionId, eventId });
export const unlinkEvent = (sessionId: string, eventId: string) => invoke<SessionDetail>('sessions.unlinkEvent', { sessionId, eventId });
export const setMetricValue = (sessionId: string, metricId: string, value: number) =>
  invoke<SessionDetail>('sessions.setMetricValue', { sessionId, metricId, value });
