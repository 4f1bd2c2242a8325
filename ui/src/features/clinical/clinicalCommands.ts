import { invoke } from '../../core/invoke';

/** Days (diagnosis, medication, event, achievement) are 00:00 UTC of the chosen day in seconds; they are sent as "YYYY-MM-DD". */

export type CodeSystemCode = 'ICD-10-GM-F' | 'ICD-10-GM-Other' | 'ICD-11-Mental';
export const CODE_SYSTEMS: readonly CodeSystemCode[] = ['ICD-10-GM-F', 'ICD-10-GM-Other', 'ICD-11-Mental'];

export interface CodeReference {
  label: string;
  code: string | null;
}

export interface ClinicalCode {
  id: string;
  codeSystemId: string;
  code: string;
  label: string;
  definition: string | null;
  inclusions: CodeReference[];
  exclusions: CodeReference[];
  classKind: string;
  parentCode: string | null;
  codingNote: string | null;
}

export type DiagnosticStatus = 'active' | 'inactive' | 'suspected';
export const DIAGNOSTIC_STATUSES: readonly DiagnosticStatus[] = ['active', 'inactive', 'suspected'];

export interface Diagnostic {
  id: string;
  profileId: string;
  clinicalCodeId: string;
  doctor: string;
  contact: string;
  date: number;
  status: DiagnosticStatus;
  isSelfDiagnoser: boolean;
  notes: string | null;
  createdAt: number;
  /** Null when the stored code is in none of the lists. */
  clinicalCode: ClinicalCode | null;
}

export interface DiagnosticChange {
  clinicalCodeId?: string;
  date?: string;
  doctor?: string;
  contact?: string;
  status?: DiagnosticStatus;
  isSelfDiagnoser?: boolean;
  notes?: string | null;
}

export interface Medication {
  id: string;
  profileId: string;
  name: string;
  prescriber: string;
  contact: string;
  date: number;
  notes: string | null;
  isSelfDiagnoser: boolean;
  isActive: boolean;
  createdAt: number;
}

export interface MedicationChange {
  name?: string;
  date?: string;
  prescriber?: string;
  contact?: string;
  notes?: string | null;
  isSelfDiagnoser?: boolean;
  isActive?: boolean;
}

export interface Goal {
  id: string;
  profileId: string;
  title: string;
  description: string | null;
  isAchieved: boolean;
  achievedDate: number | null;
  achievedSessionId: string | null;
  /** An instant, not a day. */
  createdAt: number;
}

export interface GoalChange {
  title?: string;
  description?: string | null;
  isAchieved?: boolean;
}

export interface TherapeuticEvent {
  id: string;
  profileId: string;
  title: string;
  description: string | null;
  eventDate: number;
  createdAt: number;
}

export interface EventChange {
  title?: string;
  eventDate?: string;
  description?: string | null;
}

export interface ProfileMetric {
  id: string;
  profileId: string;
  name: string;
  createdAt: number;
}

export interface GlobalMetric {
  id: string;
  name: string;
}

export interface MetricPoint {
  /** The session's instant. */
  date: number;
  /** 0–10; 0 is "not rated". */
  value: number;
  sessionId: string;
}

export interface MetricSeries {
  name: string;
  points: MetricPoint[];
}

export type TimelineKind =
  | 'profile_created'
  | 'session'
  | 'session_billed'
  | 'goal_added'
  | 'goal_achieved'
  | 'therapeutic_event'
  | 'invoice_created'
  | 'invoice_paid'
  | 'invoice_overdue'
  | 'appointment'
  | 'document';

export interface TimelineEntry {
  kind: TimelineKind;
  date: number;
  label: string;
  subtitle: string | null;
  targetId: string | null;
}

export interface Overview {
  cards: {
    sessions: { count: number; billed: number };
    goals: { achieved: number; open: number };
    /** amount: exact decimal text in euros. */
    outstanding: { amount: string; count: number; overdue: number; firstTransactionId: string | null };
    diagnoses: { active: number; firstLabel: string | null };
    since: { createdAt: number; weeks: number };
  };
  timeline: TimelineEntry[];
}

type Deleted = { deleted: boolean };

export const searchCodes = (codeSystemIds: readonly CodeSystemCode[], termFilter: string) =>
  invoke<ClinicalCode[]>('clinical.searchCodes', { codeSystemIds, termFilter });

export const getDiagnostics = (profileId: string) => invoke<Diagnostic[]>('clinical.getDiagnostics', { profileId });
export const createDiagnostic = (profileId: string, change: DiagnosticChange) =>
  invoke<Diagnostic>('clinical.createDiagnostic', { profileId, ...change });
export const updateDiagnostic = (id: string, change: DiagnosticChange) => invoke<Diagnostic>('clinical.updateDiagnostic', { id, ...change });
export const deleteDiagnostic = (id: string) => invoke<Deleted>('clinical.deleteDiagnostic', { id });

export const getMedications = (profileId: string) => invoke<Medication[]>('clinical.getMedications', { profileId });
export const createMedication = (profileId: string, change: MedicationChange) =>
  invoke<Medication>('clinical.createMedication', { profileId, ...change });
export const updateMedication = (id: string, change: MedicationChange) => invoke<Medication>('clinical.updateMedication', { id, ...change });
export const deleteMedication = (id: string) => invoke<Deleted>('clinical.deleteMedication', { id });

export const getGoals = (profileId: string) => invoke<Goal[]>('clinical.getGoals', { profileId });
export const createGoal = (profileId: string, change: GoalChange) => invoke<Goal>('clinical.createGoal', { profileId, ...change });
export const updateGoal = (id: string, change: GoalChange) => invoke<Goal>('clinical.updateGoal', { id, ...change });
export const deleteGoal = (id: string) => invoke<Deleted>('clinical.deleteGoal', { id });
export const markGoalAchieved = (id: string, date: string) => invoke<Goal>('clinical.markGoalAchieved', { id, date });

export const getEvents = (profileId: string) => invoke<TherapeuticEvent[]>('clinical.getEvents', { profileId });
export const createEvent = (profileId: string, change: EventChange) => invoke<TherapeuticEvent>('clinical.createEvent', { profileId, ...change });
export const updateEvent = (id: string, change: EventChange) => invoke<TherapeuticEvent>('clinical.updateEvent', { id, ...change });
export const deleteEvent = (id: string) => invoke<Deleted>('clinical.deleteEvent', { id });

export const getGlobalMetrics = () => invoke<GlobalMetric[]>('clinical.getGlobalMetrics');
export const getProfileMetrics = (profileId: string) => invoke<ProfileMetric[]>('clinical.getProfileMetrics', { profileId });
export const createProfileMetric = (profileId: string, name: string) =>
  invoke<ProfileMetric>('clinical.createProfileMetric', { profileId, name });
export const updateProfileMetric = (id: string, name: string) => invoke<ProfileMetric>('clinical.updateProfileMetric', { id, name });
export const deleteProfileMetric = (id: string) => invoke<Deleted>('clinical.deleteProfileMetric', { id });
export const initializeProfileMetrics = (profileId: string) =>
  invoke<ProfileMetric[]>('clinical.initializeProfileMetrics', { profileId });
export const getMetricHistory = (profileId: string) => invoke<MetricSeries[]>('clinical.getMetricHistory', { profileId });

export const getOverview = (profileId: string) => invoke<Overview>('clinical.getOverview', { profileId });
