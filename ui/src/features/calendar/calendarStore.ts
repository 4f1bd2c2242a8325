import { create } from 'zustand';
import { registerStoreReset } from '../../core/events/appEvents';
import { createLogger } from '../../core/logging/logger';
import { getCalendarRange, type CalendarEvent, type PastSession } from './calendarCommands';
import { readStoredView, storeView, type CalendarView } from './calendarViewStorage';

const log = createLogger('calendar');

export interface VisibleRange {
  /** Unix seconds, the end exclusive. */
  from: number;
  to: number;
}

interface CalendarState {
  view: CalendarView;
  range: VisibleRange | null;
  events: CalendarEvent[];
  pastSessions: PastSession[];
  loaded: boolean;
  setView(view: CalendarView): void;
  /** The screen opened: the next range it reports is read even if it is the last one. */
  forgetRange(): void;
  /** The grid shows another range: read it. */
  showRange(range: VisibleRange): Promise<void>;
  /** Reads the visible range again: the grid always draws what the core holds. */
  reload(): Promise<void>;
}

// Only the newest read may write its answer: paging quickly starts several.
let readSequence = 0;

export const useCalendarStore = create<CalendarState>()((set, get) => ({
  view: readStoredView(),
  range: null,
  events: [],
  pastSessions: [],
  loaded: false,

  setView(view) {
    storeView(view);
    set({ view });
  },

  forgetRange() {
    set({ range: null });
  },

  async showRange(range) {
    const current = get().range;
    if (current && current.from === range.from && current.to === range.to) return;
    set({ range });
    await get().reload();
  },

  async reload() {
    const range = get().range;
    if (!range) return;
    const sequence = ++readSequence;
    try {
      const answer = await getCalendarRange(range.from, range.to);
      if (sequence !== readSequence) return;
      set({ events: answer.events, pastSessions: answer.pastSessions, loaded: true });
    } catch (e) {
      if (sequence !== readSequence) return;
      // The grid keeps what it showed; the next command reads again.
      log.warn('reading the calendar range failed', e);
    }
  },

}));

registerStoreReset(useCalendarStore, () => ({ range: null, events: [], pastSessions: [], loaded: false }));
