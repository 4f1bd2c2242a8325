export type CalendarView = 'timeGridDay' | 'timeGridWeek' | 'dayGridMonth';

export const CALENDAR_VIEWS: readonly CalendarView[] = ['timeGridDay', 'timeGridWeek', 'dayGridMonth'];
const STORAGE_KEY = 'calendar-storage';

/** Only the view type is kept on the device: it says nothing about clients. */
export function readStoredView(): CalendarView {
  try {
    const raw = JSON.parse(window.localStorage.getItem(STORAGE_KEY) ?? 'null') as { viewType?: unknown } | null;
    const view = raw?.viewType;
    return CALENDAR_VIEWS.includes(view as CalendarView) ? (view as CalendarView) : 'timeGridWeek';
  } catch {
    return 'timeGridWeek';
  }
}

export function storeView(view: CalendarView): void {
  try {
    window.localStorage.setItem(STORAGE_KEY, JSON.stringify({ viewType: view }));
  } catch {
    // A full or blocked storage only loses the remembered view.
  }
}
