import { CommandError } from '../invoke';
import type { LogLevel, LogSink } from './logger';
import { sendPageLog, type PageLogRecord } from './diagnosticsCommands';

/** Records per second the page hands on; a render loop beyond that only counts. */
export const RECORDS_PER_SECOND = 50;
/** The most the core takes in one call. */
export const MAX_BATCH = 100;
const FLUSH_DELAY_MS = 250;
/** While the core does not answer, what waits is bounded too. */
const MAX_QUEUED = 1_000;
const MAX_MESSAGE = 8_000;
const PREFIX = /^\[([^\]]*)\] \[user=[^\]]*\] /;
// eslint-disable-next-line no-control-regex -- the core refuses control characters other than line breaks and tabs
const CONTROL = /[\u0000-\u0008\u000b-\u001f\u007f]/g;

type Send = (records: PageLogRecord[], dropped: number) => Promise<unknown>;

export interface PageLogShipper {
  sink: LogSink;
  /** Sends what is queued now (tests, page hide). */
  flush(): Promise<void>;
}

function scopeOf(text: string): { scope: string; message: string } {
  const match = PREFIX.exec(text);
  if (!match) return { scope: 'app', message: text };
  // The core takes short lower-case names with dots or dashes.
  const scope = match[1]!.toLowerCase().replace(/[^a-z0-9._-]/g, '-').replace(/^[^a-z0-9]+/, '').slice(0, 64) || 'app';
  return { scope, message: text.slice(match[0].length) };
}

function firstError(values: unknown[]): PageLogRecord['error'] {
  const error = values.find((v): v is Error => v instanceof Error);
  if (!error) return undefined;
  return { name: String(error.name).replace(CONTROL, '').slice(0, 200) || 'Error', message: clean(error.message) };
}

function clean(text: string): string {
  return String(text).replace(CONTROL, '').slice(0, MAX_MESSAGE);
}

/**
 * Hands info and above to the core, which writes them into the log file and turns errors
 * into reports. A burst never floods the command table: a record equal to the one before
 * only counts up, at most RECORDS_PER_SECOND go out each second, and the rest are counted
 * and said once.
 */
export function createPageLogShipper(
  send: Send = sendPageLog,
  now: () => number = () => Date.now(),
  schedule: (run: () => void, ms: number) => unknown = (run, ms) => setTimeout(run, ms),
): PageLogShipper {
  const queue: PageLogRecord[] = [];
  let dropped = 0;
  let windowStart = 0;
  let inWindow = 0;
  let scheduled = false;
  let sending: Promise<void> = Promise.resolve();

  async function flush(): Promise<void> {
    scheduled = false;
    while (queue.length > 0 || dropped > 0) {
      const batch = queue.splice(0, MAX_BATCH);
      const droppedNow = dropped;
      dropped = 0;
      try {
        await send(batch, droppedNow);
      } catch (e) {
        // Never through the logger: that would feed this queue again.
        try {
          console.error('[page-log] [user=-] records not handed to the core:', e);
        } catch {
          // nothing left to tell
        }
        return;
      }
    }
  }

  function scheduleFlush(): void {
    if (scheduled) return;
    scheduled = true;
    schedule(() => {
      sending = sending.then(flush);
    }, FLUSH_DELAY_MS);
  }

  const sink: LogSink = (level: LogLevel, text: string, values: unknown[]) => {
    if (level === 'debug') return;
    const { scope, message } = scopeOf(text);
    const cleaned = clean(message);
    const last = queue[queue.length - 1];
    if (last && last.level === level && last.scope === scope && last.message === cleaned) {
      last.repeats = (last.repeats ?? 1) + 1;
      return;
    }
    const t = now();
    if (t - windowStart >= 1000) {
      windowStart = t;
      inWindow = 0;
    }
    if (inWindow >= RECORDS_PER_SECOND || queue.length >= MAX_QUEUED) {
      dropped += 1;
      scheduleFlush();
      return;
    }
    inWindow += 1;
    const record: PageLogRecord = { level, scope, message: cleaned };
    const error = firstError(values);
    if (error) record.error = error;
    if (values.some((v) => v instanceof CommandError && v.answeredByCore)) record.coreFailure = true;
    queue.push(record);
    scheduleFlush();
  };

  return {
    sink,
    flush: () => {
      sending = sending.then(flush);
      return sending;
    },
  };
}
