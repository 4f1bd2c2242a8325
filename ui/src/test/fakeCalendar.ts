import { CommandError } from '../core/invoke';

/**
 * An in-memory calendar answering the calendar and holiday commands for vitest: enough rules
 * (weekly and daily masters, exclusions, changed occurrences, session appointments) that the
 * screen's re-reads show what a command did.
 */

interface Row {
  id: string;
  subject: string;
  startTime: number;
  endTime: number;
  isAllDay: boolean;
  notes: string | null;
  color: string;
  profileId: string | null;
  appointmentType: 'regular' | 'session';
  sessionId: string | null;
  isOnlineSession: boolean;
  recurrence: { frequency: 'daily' | 'weekly' | 'monthly'; interval: number; count: number } | null;
  recurrenceExceptions: string[];
  originalAppointmentId: string | null;
}

type Handler = (args: Record<string, unknown>) => unknown;

const pad = (n: number) => String(n).padStart(2, '0');
const dayOf = (s: number) => {
  const d = new Date(s * 1000);
  return `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
};
const clockOf = (s: number) => {
  const d = new Date(s * 1000);
  return `${pad(d.getHours())}:${pad(d.getMinutes())}`;
};
const localMidnight = (day: string) => {
  const [y, m, d] = day.split('-').map(Number);
  return Math.floor(new Date(y!, m! - 1, d!).getTime() / 1000);
};
const iso = (s: number) => new Date(s * 1000).toISOString();

/** A refusal as the core answers it. */
export const refusal = (code: string, details: Record<string, unknown> = {}) =>
  new CommandError({ kind: 'ValidationFailure', code, message: code, expected: true }, details, true);

export function fakeCalendar(seed: Partial<Row>[] = [], options: { holidays?: { id: string; date: string; name: string; countryCode: string }[] } = {}) {
  let next = 1;
  const rows: Row[] = [];
  const billedSessions = new Set<string>();
  const failNext: Record<string, { code: string; details: Record<string, unknown> }> = {};

  function insert(partial: Partial<Row>): Row {
    const row: Row = {
      subject: '',
      startTime: 0,
      endTime: 0,
      isAllDay: false,
      notes: null,
      color: '#2196F3',
      profileId: null,
      appointmentType: 'regular',
      sessionId: null,
      isOnlineSession: false,
      recurrence: null,
      recurrenceExceptions: [],
      originalAppointmentId: null,
      ...partial,
      id: partial.id ?? `a${next++}`,
    };
    rows.push(row);
    return row;
  }
  seed.forEach(insert);

  const answer = (r: Row) => ({
    ...r,
    day: dayOf(r.startTime),
    lastDay: r.isAllDay ? dayOf(r.endTime - 1) : dayOf(r.endTime),
    startClock: clockOf(r.startTime),
    endClock: clockOf(r.endTime),
    timeZone: 'Europe/Vienna',
    createdAt: 0,
    updatedAt: 0,
    recurrenceRule: r.recurrence ? `FREQ=${r.recurrence.frequency.toUpperCase()};INTERVAL=${r.recurrence.interval};COUNT=${r.recurrence.count}` : null,
    recurrenceId: r.recurrence ? r.id : null,
    externalExceptionDates: [],
    externalEventId: null,
    isExample: false,
    isRecurring: r.recurrence !== null,
    isRecurrenceInstance: r.originalAppointmentId !== null,
    isSessionAppointment: r.appointmentType === 'session',
  });

  function occurrences(r: Row): number[] {
    if (!r.recurrence) return [r.startTime];
    const starts: number[] = [];
    const d = new Date(r.startTime * 1000);
    for (let i = 0; i < r.recurrence.count; i++) {
      starts.push(Math.floor(d.getTime() / 1000));
      if (r.recurrence.frequency === 'daily') d.setDate(d.getDate() + r.recurrence.interval);
      else if (r.recurrence.frequency === 'weekly') d.setDate(d.getDate() + 7 * r.recurrence.interval);
      else d.setMonth(d.getMonth() + r.recurrence.interval);
    }
    return starts.filter((s) => !r.recurrenceExceptions.includes(iso(s)));
  }

  const find = (id: unknown) => {
    const row = rows.find((r) => r.id === id);
    if (!row) throw refusal('APPOINTMENT_NOT_FOUND');
    return row;
  };

  function apply(row: Row, changes: Record<string, unknown>) {
    const length = row.endTime - row.startTime;
    if (typeof changes.subject === 'string' && row.appointmentType === 'regular') row.subject = changes.subject;
    if (changes.isAllDay === true && typeof changes.startDay === 'string' && typeof changes.lastDay === 'string') {
      row.isAllDay = true;
      row.startTime = localMidnight(changes.startDay);
      row.endTime = localMidnight(changes.lastDay) + 86400;
    } else {
      if (changes.isAllDay === false) row.isAllDay = false;
      if (typeof changes.start === 'number') row.startTime = changes.start;
      if (typeof changes.end === 'number' && row.appointmentType === 'regular') row.endTime = changes.end;
      else if (typeof changes.start === 'number') row.endTime = changes.start + length;
    }
    if (changes.notes !== undefined) row.notes = changes.notes as string | null;
    if (typeof changes.color === 'string') row.color = changes.color;
    if (typeof changes.isOnlineSession === 'boolean') row.isOnlineSession = changes.isOnlineSession;
    if (typeof changes.profileId === 'string') row.profileId = changes.profileId;
    if (row.endTime <= row.startTime) throw refusal('END_BEFORE_START');
  }

  const guard = (command: string) => {
    const planned = failNext[command];
    if (planned) {
      delete failNext[command];
      throw refusal(planned.code, planned.details);
    }
  };

  // The core refuses arguments a command does not read; so does this calendar.
  const ARGUMENTS: Record<string, string[]> = {
    'calendar.update': ['id', 'changes'],
    'calendar.resize': ['id', 'end'],
    'calendar.delete': ['id'],
    'calendar.editOccurrence': ['id', 'instanceDate', 'scope', 'changes'],
    'calendar.deleteOccurrence': ['id', 'instanceDate', 'scope'],
    'calendar.editSessionSeries': ['id', 'instanceDate', 'scope', 'changes'],
    'calendar.deleteSessionSeries': ['id', 'instanceDate', 'scope'],
  };

  const handlers: Record<string, Handler> = {
    'calendar.getRange': ({ from, to }) => {
      const events = rows.flatMap((r) =>
        occurrences(r)
          .map((start) => ({ start, end: start + (r.endTime - r.startTime) }))
          .filter(({ start, end }) => start < (to as number) && end > (from as number))
          .map(({ start, end }) => ({
            key: r.recurrence ? `${r.id}@${iso(start)}` : r.id,
            appointment: answer(r),
            start,
            end,
            instanceDate: r.recurrence ? iso(start) : null,
            isOccurrence: r.recurrence !== null,
          })),
      );
      return { events: events.sort((a, b) => a.start - b.start), pastSessions: [] };
    },
    'calendar.getById': ({ id }) => {
      const row = rows.find((r) => r.id === id);
      return row ? answer(row) : null;
    },
    'calendar.sessionEnd': ({ start, units, unitDurationMinutes }) => ({
      end: (start as number) + (units !== undefined ? Math.max(1, Math.round((units as number) * (unitDurationMinutes as number))) : 50) * 60,
    }),
    'calendar.detectMainService': () => ({ mainServiceId: null }),
    'calendar.create': (args) => {
      guard('calendar.create');
      const allDay = args.isAllDay === true;
      const startTime = allDay ? localMidnight(args.startDay as string) : (args.start as number);
      const endTime = allDay ? localMidnight(args.lastDay as string) + 86400 : (args.end as number);
      if (endTime <= startTime) throw refusal('END_BEFORE_START');
      const recurrence = (args.recurrence as Row['recurrence']) ?? null;
      return answer(
        insert({ subject: args.subject as string, startTime, endTime, isAllDay: allDay, notes: (args.notes as string) ?? null, color: (args.color as string) ?? '#2196F3', recurrence }),
      );
    },
    'calendar.createSession': (args) => {
      guard('calendar.createSession');
      const main = args.mainService as { title: string; units?: number; unitDurationMinutes?: number } | undefined;
      const minutes = main ? Math.round((main.units ?? 1) * (main.unitDurationMinutes ?? 50)) : 50;
      const recurrence = args.recurrence as { frequency: string; interval: number; count: number } | undefined;
      const created: Row[] = [];
      const count = recurrence?.count ?? 1;
      for (let i = 0; i < count; i++) {
        const d = new Date((args.start as number) * 1000);
        d.setDate(d.getDate() + i * 7 * (recurrence?.interval ?? 1));
        const start = Math.floor(d.getTime() / 1000);
        created.push(
          insert({
            subject: `KlMa - ${main?.title ?? 'Sitzung'}`,
            startTime: start,
            endTime: start + minutes * 60,
            profileId: args.profileId as string,
            appointmentType: 'session',
            sessionId: `s${next}`,
            color: (args.color as string) ?? '#2196F3',
            isOnlineSession: args.isOnlineSession === true,
          }),
        );
      }
      return { appointments: created.map(answer), sessionIds: created.map((r) => r.sessionId) };
    },
    'calendar.update': ({ id, changes }) => {
      guard('calendar.update');
      const row = find(id);
      apply(row, changes as Record<string, unknown>);
      return answer(row);
    },
    'calendar.resize': ({ id, end }) => {
      guard('calendar.resize');
      const row = find(id);
      if (row.appointmentType === 'session') throw refusal('DURATION_SET_BY_MAIN_SERVICE');
      apply(row, { end });
      return answer(row);
    },
    'calendar.delete': ({ id }) => {
      guard('calendar.delete');
      const row = find(id);
      if (row.sessionId && billedSessions.has(row.sessionId)) throw refusal('CANNOT_DELETE_BILLED_SESSION_APPOINTMENT');
      const gone = rows.filter((r) => r.id === id || r.originalAppointmentId === id);
      gone.forEach((r) => rows.splice(rows.indexOf(r), 1));
      return { deletedAppointmentIds: gone.map((r) => r.id), deletedSessionIds: gone.flatMap((r) => (r.sessionId ? [r.sessionId] : [])) };
    },
    'calendar.editOccurrence': ({ id, instanceDate, scope, changes }) => {
      guard('calendar.editOccurrence');
      const master = find(id);
      if (scope !== 'this') throw refusal('UNSUPPORTED_IN_FAKE');
      const start = Date.parse(instanceDate as string) / 1000;
      master.recurrenceExceptions.push(instanceDate as string);
      const copy = insert({ ...master, id: undefined, recurrence: null, recurrenceExceptions: [], originalAppointmentId: master.id, startTime: start, endTime: start + (master.endTime - master.startTime) });
      apply(copy, changes as Record<string, unknown>);
      return { appointment: answer(copy) };
    },
    'calendar.deleteOccurrence': ({ id, instanceDate, scope }) => {
      guard('calendar.deleteOccurrence');
      const master = find(id);
      if (scope === 'this') master.recurrenceExceptions.push(instanceDate as string);
      else if (scope === 'thisAndFuture' && master.recurrence) {
        const before = occurrences({ ...master, recurrenceExceptions: [] }).filter((s) => iso(s) < (instanceDate as string)).length;
        master.recurrence = { ...master.recurrence, count: before };
      } else rows.splice(rows.indexOf(master), 1);
      return { deletedAppointmentIds: scope === 'all' ? [master.id] : [] };
    },
    'calendar.deleteSessionSeries': ({ id }) => {
      guard('calendar.deleteSessionSeries');
      const row = find(id);
      rows.splice(rows.indexOf(row), 1);
      return { deletedAppointmentIds: [row.id], deletedSessionIds: row.sessionId ? [row.sessionId] : [] };
    },
    'calendar.getSessionContext': ({ id }) => {
      const row = find(id);
      return { session: null, mainService: null, askScope: false, clientLocked: row.sessionId ? billedSessions.has(row.sessionId) : false, seriesSize: 0 };
    },
    'calendar.getSplitOverwriteCount': ({ id, instanceDate }) => ({
      count: rows.filter((r) => r.originalAppointmentId === id && iso(r.startTime) >= (instanceDate as string)).length,
    }),
    'calendar.duplicate': ({ id, start, copySuffix }) => {
      const row = find(id);
      const begin = (start as number) ?? row.startTime;
      return answer(insert({ ...row, id: undefined, recurrence: null, recurrenceExceptions: [], subject: `${row.subject} (${copySuffix as string})`, startTime: begin, endTime: begin + row.endTime - row.startTime }));
    },
    'holidays.getRange': ({ from, to }) => (options.holidays ?? []).filter((h) => h.date >= (from as string) && h.date <= (to as string)),
    'holidays.sync': () => ({ outcome: 'throttled', countryCode: 'at', nextSyncAt: null }),
    'profiles.getAllProfiles': () => ({ items: [], filter: {}, sortIsDefault: true, showIsDefault: true }),
  };

  for (const [command, names] of Object.entries(ARGUMENTS)) {
    const handler = handlers[command];
    if (!handler) continue;
    handlers[command] = (args) => {
      const unknown = Object.keys(args).filter((name) => !names.includes(name));
      if (unknown.length > 0) throw refusal('INVALID_ARGUMENTS', { fieldErrors: Object.fromEntries(unknown.map((n) => [n, 'unknown'])) });
      return handler(args);
    };
  }

  return {
    handlers,
    rows,
    billSession: (sessionId: string) => billedSessions.add(sessionId),
    /** The next call of the command is refused with this code. */
    failNext: (command: string, code: string, details: Record<string, unknown> = {}) => (failNext[command] = { code, details }),
  };
}
