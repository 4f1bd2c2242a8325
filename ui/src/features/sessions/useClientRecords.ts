import { useCallback, useEffect, useState } from 'react';
import { createLogger } from '../../core/logging/logger';
import * as clinical from './sessionClinicalCommands';
import type { Goal, ProfileMetric, TherapeuticEvent } from './sessionClinicalCommands';

const log = createLogger('session-client-records');

export interface ClientRecords {
  goals: Goal[];
  events: TherapeuticEvent[];
  metrics: ProfileMetric[];
}

/** The client's goals, events and metrics, read when the tab opens and when the client changes. */
export function useClientRecords(profileId: string) {
  const [records, setRecords] = useState<ClientRecords>({ goals: [], events: [], metrics: [] });

  const reload = useCallback(async () => {
    // A part that cannot be read stays empty; the rest is still shown.
    const read = async <T,>(what: string, call: () => Promise<T[]>): Promise<T[]> => {
      try {
        return await call();
      } catch (e) {
        log.warn(`reading the client's ${what} failed`, e);
        return [];
      }
    };
    const [goals, events, metrics] = await Promise.all([
      read('goals', () => clinical.getGoals(profileId)),
      read('events', () => clinical.getEvents(profileId)),
      read('metrics', () => clinical.getProfileMetrics(profileId)),
    ]);
    return { goals, events, metrics };
  }, [profileId]);

  useEffect(() => {
    let live = true;
    void reload().then((next) => {
      if (live) setRecords(next);
    });
    return () => {
      live = false;
    };
  }, [reload]);

  const refresh = useCallback(async () => setRecords(await reload()), [reload]);
  return { records, refresh };
}
