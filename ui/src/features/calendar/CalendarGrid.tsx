import type { DateSelectArg, EventClickArg, EventContentArg, EventDropArg, EventInput } from '@fullcalendar/core';
import deAtLocale from '@fullcalendar/core/locales/de-at';
import deLocale from '@fullcalendar/core/locales/de';
import enGbLocale from '@fullcalendar/core/locales/en-gb';
import dayGridPlugin from '@fullcalendar/daygrid';
import interactionPlugin, { type EventResizeDoneArg } from '@fullcalendar/interaction';
import FullCalendar from '@fullcalendar/react';
import timeGridPlugin from '@fullcalendar/timegrid';
import { forwardRef, useMemo } from 'react';
import type { Holiday } from '../holidays/holidaysCommands';
import { HOLIDAY_EVENT_COLOR } from '../holidays/useHolidays';
import { ProfileAvatar } from '../profiles/ProfileAvatar';
import type { ProfileListItem } from '../profiles/profileCommands';
import { PAST_SESSION_COLORS } from './appointmentColors';
import type { CalendarEvent, PastSession } from './calendarCommands';
import type { CalendarView } from './calendarViewStorage';

export type GridItem = { kind: 'appointment'; event: CalendarEvent } | { kind: 'past'; session: PastSession } | { kind: 'holiday'; holiday: Holiday };

interface CalendarGridProps {
  view: CalendarView;
  initialDate?: string;
  locale: 'de-at' | 'de' | 'en-gb';
  events: CalendarEvent[];
  pastSessions: PastSession[];
  holidays: Holiday[];
  /** Session boxes show their client's avatar. */
  clients: ProfileListItem[];
  onRange(start: Date, end: Date, title: string): void;
  onSelect(arg: DateSelectArg): void;
  onItemClick(item: GridItem): void;
  onDrop(arg: EventDropArg, item: GridItem): void;
  onResize(arg: EventResizeDoneArg, item: GridItem): void;
}

const PLUGINS = [dayGridPlugin, timeGridPlugin, interactionPlugin];
const LOCALES = [deAtLocale, deLocale, enGbLocale];

/** All-day boxes live on local days; the exclusive end is the day after the last one. */
function allDayBounds(e: CalendarEvent) {
  return { start: new Date(e.start * 1000), end: new Date(e.end * 1000), allDay: true };
}

function inputsOf(events: CalendarEvent[], pastSessions: PastSession[], holidays: Holiday[]): EventInput[] {
  const appointments = events.map(
    (e): EventInput => ({
      id: e.key,
      title: e.appointment.subject,
      ...(e.appointment.isAllDay ? allDayBounds(e) : { start: new Date(e.start * 1000), end: new Date(e.end * 1000), allDay: false }),
      backgroundColor: e.appointment.color,
      borderColor: e.appointment.color,
      textColor: '#ffffff',
      durationEditable: !e.appointment.isSessionAppointment,
      classNames: ['calendar-event', e.appointment.isSessionAppointment ? 'calendar-event-session' : 'calendar-event-regular'],
      extendedProps: { item: { kind: 'appointment', event: e } satisfies GridItem },
    }),
  );
  const past = pastSessions.map(
    (s): EventInput => ({
      id: `past:${s.sessionId}`,
      title: s.title,
      start: new Date(s.start * 1000),
      end: new Date(s.end * 1000),
      backgroundColor: PAST_SESSION_COLORS.background,
      borderColor: PAST_SESSION_COLORS.border,
      textColor: '#ffffff',
      editable: false,
      classNames: ['calendar-event', 'calendar-event-past'],
      extendedProps: { item: { kind: 'past', session: s } satisfies GridItem },
    }),
  );
  const days = holidays.map(
    (h): EventInput => ({
      id: `holiday:${h.id}`,
      title: h.name,
      start: h.date,
      allDay: true,
      backgroundColor: HOLIDAY_EVENT_COLOR,
      borderColor: HOLIDAY_EVENT_COLOR,
      textColor: '#ffffff',
      editable: false,
      classNames: ['calendar-event', 'calendar-event-holiday'],
      extendedProps: { item: { kind: 'holiday', holiday: h } satisfies GridItem },
    }),
  );
  return [...days, ...appointments, ...past];
}

/** A session box's client, drawn small before the title. */
function ClientAvatar({ client }: { client: ProfileListItem | undefined }) {
  if (!client) return null;
  return (
    <span className="calendar-event-avatar">
      <ProfileAvatar avatarPath={client.avatarPath} gender={client.gender ?? null} inactive={!client.isActive} />
    </span>
  );
}

/** Day and week: title, then time; month: one line with time and title. */
function EventContent({ arg, clients }: { arg: EventContentArg; clients: ReadonlyMap<string, ProfileListItem> }) {
  // The mirror FullCalendar draws while a slot range is selected carries no item.
  const item = itemOf(arg.event.extendedProps) as GridItem | undefined;
  const a = item?.kind === 'appointment' ? item.event.appointment : null;
  const avatar = a?.isSessionAppointment && a.profileId ? <ClientAvatar client={clients.get(a.profileId)} /> : null;
  if (arg.view.type === 'dayGridMonth' || arg.event.allDay) {
    return (
      <span className="calendar-event-line">
        {avatar}
        {arg.timeText && <span className="calendar-event-time">{arg.timeText} </span>}
        <span className="calendar-event-title">{arg.event.title}</span>
      </span>
    );
  }
  return (
    <span className="calendar-event-box">
      <span className="calendar-event-heading">
        {avatar}
        <span className="calendar-event-title">{arg.event.title}</span>
      </span>
      <span className="calendar-event-time">{arg.timeText}</span>
    </span>
  );
}

const itemOf = (props: Record<string, unknown>) => props.item as GridItem;

export const CalendarGrid = forwardRef<FullCalendar, CalendarGridProps>(function CalendarGrid(props, ref) {
  const { events, pastSessions, holidays } = props;
  const inputs = useMemo(() => inputsOf(events, pastSessions, holidays), [events, pastSessions, holidays]);
  const clients = useMemo(() => new Map(props.clients.map((c) => [c.id, c])), [props.clients]);
  return (
    <FullCalendar
      ref={ref}
      plugins={PLUGINS}
      locales={LOCALES}
      locale={props.locale}
      initialView={props.view}
      initialDate={props.initialDate}
      headerToolbar={false}
      height="100%"
      timeZone="local"
      slotDuration="00:30:00"
      slotMinTime="00:00:00"
      slotMaxTime="24:00:00"
      scrollTime="08:00:00"
      weekNumbers
      allDaySlot
      nowIndicator
      slotEventOverlap={false}
      dayMaxEvents
      selectable
      selectMirror
      editable
      eventStartEditable
      events={inputs}
      eventContent={(arg) => <EventContent arg={arg} clients={clients} />}
      datesSet={(arg) => props.onRange(arg.start, arg.end, arg.view.title)}
      select={props.onSelect}
      eventClick={(arg: EventClickArg) => {
        arg.jsEvent.preventDefault();
        props.onItemClick(itemOf(arg.event.extendedProps));
      }}
      eventDrop={(arg) => props.onDrop(arg, itemOf(arg.event.extendedProps))}
      eventResize={(arg) => props.onResize(arg, itemOf(arg.event.extendedProps))}
    />
  );
});
