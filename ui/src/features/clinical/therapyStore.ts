import { create } from 'zustand';
import { registerStoreReset } from '../../core/events/appEvents';
import { createLogger } from '../../core/logging/logger';
import { todayLocalIso } from '../../shared/format/calendarDay';
import * as commands from './clinicalCommands';
import type { EventChange, GlobalMetric, Goal, GoalChange, MetricSeries, ProfileMetric, TherapeuticEvent } from './clinicalCommands';

const log = createLogger('therapy-store');

/** At most this many metrics per client: the add button goes at ten. */
export const MAX_METRICS_PER_PROFILE = 10;

interface TherapyState {
  profileId: string | null;
  goals: Goal[];
  events: TherapeuticEvent[];
  metrics: ProfileMetric[];
  templates: GlobalMetric[];
  history: MetricSeries[];
  status: 'idle' | 'loading' | 'ready' | 'error';
  load(profileId: string): Promise<void>;
  /** Writes answer the stored record or throw the core's refusal for the form to show. */
  saveGoal(id: string | null, change: GoalChange): Promise<Goal>;
  /** Achieved today (the user's local day), outside a session. */
  markGoalAchieved(id: string): Promise<Goal>;
  unmarkGoal(id: string): Promise<Goal>;
  deleteGoal(id: string): Promise<void>;
  saveEvent(id: string | null, change: EventChange): Promise<TherapeuticEvent>;
  deleteEvent(id: string): Promise<void>;
  addMetric(name: string): Promise<ProfileMetric>;
  renameMetric(id: string, name: string): Promise<ProfileMetric>;
  deleteMetric(id: string): Promise<void>;
  initializeMetrics(): Promise<void>;
}

let loadSequence = 0;
const initial = () => ({ profileId: null, goals: [], events: [], metrics: [], templates: [], history: [], status: 'idle' as const });

const replace = <T extends { id: string }>(list: T[], item: T) => list.map((x) => (x.id === item.id ? item : x));
const byNewest = <T,>(list: T[], when: (x: T) => number) => [...list].sort((a, b) => when(b) - when(a));

export const useTherapyStore = create<TherapyState>()((set, get) => {
  function openProfile(): string {
    const profileId = get().profileId;
    if (!profileId) throw new Error('no client is open');
    return profileId;
  }

  /** A goal as stored, if the same client is still open. */
  function putGoal(profileId: string, goal: Goal) {
    if (get().profileId !== profileId) return;
    set((s) => ({ goals: s.goals.some((g) => g.id === goal.id) ? replace(s.goals, goal) : [goal, ...s.goals] }));
  }

  async function reloadHistory(profileId: string) {
    try {
      const history = await commands.getMetricHistory(profileId);
      if (get().profileId === profileId) set({ history });
    } catch (e) {
      log.error('reading the metric history failed', e);
    }
  }

  return {
    ...initial(),

    async load(profileId) {
      const sequence = ++loadSequence;
      set((s) => (s.profileId === profileId ? { status: 'loading' } : { ...initial(), profileId, status: 'loading' }));
      try {
        const [goals, events, metrics, templates, history] = await Promise.all([
          commands.getGoals(profileId),
          commands.getEvents(profileId),
          commands.getProfileMetrics(profileId),
          commands.getGlobalMetrics(),
          commands.getMetricHistory(profileId),
        ]);
        if (sequence === loadSequence) set({ goals, events, metrics, templates, history, status: 'ready' });
      } catch (e) {
        log.error('loading goals, events and metrics failed', e);
        if (sequence === loadSequence) set({ status: 'error' });
      }
    },

    async saveGoal(id, change) {
      const profileId = openProfile();
      const goal = id ? await commands.updateGoal(id, change) : await commands.createGoal(profileId, change);
      putGoal(profileId, goal);
      return goal;
    },

    async markGoalAchieved(id) {
      const profileId = openProfile();
      const goal = await commands.markGoalAchieved(id, todayLocalIso());
      putGoal(profileId, goal);
      return goal;
    },

    async unmarkGoal(id) {
      const profileId = openProfile();
      const goal = await commands.updateGoal(id, { isAchieved: false });
      putGoal(profileId, goal);
      return goal;
    },

    async deleteGoal(id) {
      await commands.deleteGoal(id);
      set((s) => ({ goals: s.goals.filter((g) => g.id !== id) }));
    },

    async saveEvent(id, change) {
      const profileId = openProfile();
      const event = id ? await commands.updateEvent(id, change) : await commands.createEvent(profileId, change);
      if (get().profileId === profileId) {
        set((s) => ({
          events: byNewest(s.events.some((e) => e.id === event.id) ? replace(s.events, event) : [event, ...s.events], (e) => e.eventDate),
        }));
      }
      return event;
    },

    async deleteEvent(id) {
      await commands.deleteEvent(id);
      set((s) => ({ events: s.events.filter((e) => e.id !== id) }));
    },

    async addMetric(name) {
      const profileId = openProfile();
      const metric = await commands.createProfileMetric(profileId, name);
      if (get().profileId === profileId) set((s) => ({ metrics: [...s.metrics, metric] }));
      return metric;
    },

    async renameMetric(id, name) {
      const profileId = openProfile();
      const metric = await commands.updateProfileMetric(id, name);
      if (get().profileId === profileId) set((s) => ({ metrics: replace(s.metrics, metric) }));
      await reloadHistory(profileId);
      return metric;
    },

    async deleteMetric(id) {
      const profileId = openProfile();
      await commands.deleteProfileMetric(id);
      set((s) => ({ metrics: s.metrics.filter((m) => m.id !== id) }));
      // Its session values went with it.
      await reloadHistory(profileId);
    },

    async initializeMetrics() {
      const profileId = openProfile();
      const metrics = await commands.initializeProfileMetrics(profileId);
      if (get().profileId === profileId) set({ metrics });
    },
  };
});

registerStoreReset(useTherapyStore, initial);
