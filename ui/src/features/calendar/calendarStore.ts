import { create } from 'zustand';
import { registerStoreReset } from '../../core/events/appEvents';
import { createLogger } from '../../core/logging/logger';
import { getCalendarRange, getHolidays, type CalendarEvent, type Holiday, type PastSession } from './calendarCommands';
import { localDayOf, addDays } from './calendarTime';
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
  holidays: Holiday[];
  loaded: boolean;
  setView(view: CalendarView): void;
  /** The screen opened: the next range it reports is read even if it is the last one. */
  forgetRange(): void;
  /** The grid shows another range: read it. */
  showRange(range: VisibleRange): Promise<void>;
  /** Reads the visible range again: the grid always draws what the core holds. */
  reload(): Promise<void>;
  loadHolidays(): Promise<void>;
}

// Only the newest read may write its answer: paging quickly starts several.
let readSequence = 0;
let holidaySequence = 0;

export const useCalendarStore = create<CalendarState>()((set, get) => ({
  view: readStoredView(),
  range: null,
  events: [],
  pastSessions: [],
  holidays: [],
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
    await Promise.all([get().reload(), get().loadHolidays()]);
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

  async loadHolidays() {
    const range = get().range;
    if (!range) return;
    const sequence = ++holidaySequence;
    const from = localDayOf(new Date(range.from * 1000));
    // The range end is exclusive; holidays take both days.
    const to = addDays(localDayOf(new Date(range.to * 1000)), -1);
    try {
      const holidays = await getHolidays(from, to < from ? from : to);
      if (sequence === holidaySequence) set({ holidays });
    } catch (e) {
      // A failed read keeps the previous list.
      log.info('reading holidays failed', e);
    }
  },
}));

registerStoreReset(useCalendarStore, () => ({ range: null, events: [], pastSessions: [], holidays: [], loaded: false }));
