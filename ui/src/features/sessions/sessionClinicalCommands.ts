import { invoke } from '../../core/invoke';

/** The client's goals, events and metrics as a session's General tab needs them. */
export interface Goal {
  id: string;
  profileId: string;
  title: string;
  description: string | null;
  isAchieved: boolean;
  achievedDate: number | null;
  achievedSessionId: string | null;
  createdAt: number;
}

export interface TherapeuticEvent {
  id: string;
  profileId: string;
  title: string;
  description: string | null;
  /** Seconds of 00:00 UTC of the day: shown by its UTC day. */
  eventDate: number;
  createdAt: number;
}

export interface ProfileMetric {
  id: string;
  profileId: string;
  name: string;
}

export const getGoals = (profileId: string) => invoke<Goal[]>('clinical.getGoals', { profileId });
export const markGoalAchieved = (id: string, date: string, sessionId: string) =>
  invoke<Goal>('clinical.markGoalAchieved', { id, date, sessionId });
export const resetGoal = (id: string) => invoke<Goal>('clinical.updateGoal', { id, isAchieved: false });

export const getEvents = (profileId: string) => invoke<TherapeuticEvent[]>('clinical.getEvents', { profileId });
export const createEvent = (profileId: string, title: string, eventDate: string, description: string | null) =>
  invoke<TherapeuticEvent>('clinical.createEvent', { profileId, title, eventDate, ...(description ? { description } : {}) });
export const deleteEvent = (id: string) => invoke<{ deleted: boolean }>('clinical.deleteEvent', { id });

export const getProfileMetrics = (profileId: string) => invoke<ProfileMetric[]>('clinical.getProfileMetrics', { profileId });
