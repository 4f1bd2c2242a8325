import { invoke } from '../../core/invoke';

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

export interface Session {
  id: string;
  profileId: string;
  sessionName: string;
  customName: string | null;
  displayName: string;
  number: number | null;
  /** Seconds of local midnight of the session's day. */
  date: number;
  /** Seconds of the start instant. */
  time: number;
  /** The session's local day, YYYY-MM-DD. */
  day: string;
  /** The local start, HH:MM. */
  startTime: string;
  /** Gross of the selected services, "108.00"; null without services. */
  amount: string | null;
  accountElementId: string | null;
  billedAt: number | null;
  excludedFromFinances: boolean;
  isBilled: boolean;
  isBilledOrInvoiced: boolean;
  isAvailableForBilling: boolean;
  appointmentId: string | null;
  templateChoice: 'untouched' | 'none' | 'applied';
  selectedTemplateId: string | null;
  selectedTemplateName: string | null;
  recurrenceId: string | null;
  recurrenceException: boolean;
  createdAt: number;
  updatedAt: number;
}

export interface SessionGoalLink {
  id: string;
  sessionId: string;
  goalId: string;
  markedAchievedInSession: boolean;
}

export interface SessionEventLink {
  id: string;
  sessionId: string;
  eventId: string;
}

export interface SessionMetricValue {
  id: string;
  sessionId: string;
  metricId: string;
  value: number;
}

/** A service line as the core answers it; the services editor owns its shape in detail. */
export type SessionServiceLine = Record<string, unknown> & { id: string; sessionId: string };

export interface SessionDetail {
  session: Session;
  mainService: SessionServiceLine | null;
  additionalServices: SessionServiceLine[];
  coverageProviders: { id: string; sessionId: string; coverageProviderId: string; useSessionCount: number }[];
  goals: SessionGoalLink[];
  events: SessionEventLink[];
  metricValues: SessionMetricValue[];
  totals: { net: string; vat: string; gross: string; amount: string | null };
}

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
