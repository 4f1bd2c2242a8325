export type LogLevel = 'debug' | 'info' | 'warn' | 'error';

export interface Logger {
  debug(...values: unknown[]): void;
  info(...values: unknown[]): void;
  warn(...values: unknown[]): void;
  error(...values: unknown[]): void;
}

/** Receives every finished record besides the console. */
export type LogSink = (level: LogLevel, text: string, values: unknown[]) => void;

const MAX_CAUSES = 5;

/**
 * main.tsx installs the page-log shipper here: it hands info and above to the core, which
 * writes them into the log file and turns errors into reports. Without it (tests) only the
 * console sees them.
 */
let coreLogSink: LogSink | null = null;

export function setCoreLogSink(sink: LogSink | null): void {
  coreLogSink = sink;
}

let userNameSource: () => string | null = () => null;

/** Tells the logger whose data is open; read again for every record. */
export function setLogUserSource(source: () => string | null): void {
  userNameSource = source;
}

/** Same rule the core uses for the user's folder name: no raw login name in a log line. */
export function sanitizeUsername(name: string): string {
  return name.replace(/[^A-Za-z0-9_-]/g, '_');
}

function userTag(): string {
  try {
    const name = userNameSource();
    return name ? `user=${sanitizeUsername(name)}` : 'user=-';
  } catch {
    return 'user=-';
  }
}

function errorHead(e: Error): string {
  const head = `${e.name}: ${e.message}`;
  return e.stack ? `${head}\n${e.stack}` : head;
}

function renderError(e: Error): string {
  const parts = [errorHead(e)];
  let cause: unknown = (e as { cause?: unknown }).cause;
  for (let links = 0; cause !== undefined && links < MAX_CAUSES; links++) {
    if (cause instanceof Error) {
      parts.push(`caused by: ${errorHead(cause)}`);
      cause = (cause as { cause?: unknown }).cause;
    } else {
      parts.push(`caused by: ${safeJson(cause)}`);
      break;
    }
  }
  return parts.join('\n');
}

function safeJson(value: unknown): string {
  try {
    // An error nested in an object would otherwise turn into {}.
    const text = JSON.stringify(value, (_key, v: unknown) => (v instanceof Error ? renderError(v) : v));
    return text === undefined ? String(value) : text;
  } catch {
    return String(value);
  }
}

export function renderValue(value: unknown): string {
  if (typeof value === 'string') return value;
  if (value instanceof Error) return renderError(value);
  return safeJson(value);
}

export function formatRecord(scope: string, values: unknown[]): string {
  return `[${scope}] [${userTag()}] ${values.map(renderValue).join(' ')}`;
}

function write(scope: string, level: LogLevel, values: unknown[]): void {
  let text: string;
  try {
    text = formatRecord(scope, values);
  } catch {
    text = `[${scope}] [user=-] (unprintable record)`;
  }
  // Logging never throws into the caller.
  try {
    console[level](text);
  } catch {
    // nothing left to tell
  }
  if (coreLogSink) {
    try {
      coreLogSink(level, text, values);
    } catch (e) {
      try {
        console.error(`[logger] [user=-] hand-off failed: ${renderValue(e)}`);
      } catch {
        // nothing left to tell
      }
    }
  }
}

export function createLogger(scope: string): Logger {
  return {
    debug: (...values) => write(scope, 'debug', values),
    info: (...values) => write(scope, 'info', values),
    warn: (...values) => write(scope, 'warn', values),
    error: (...values) => write(scope, 'error', values),
  };
}

export const logger = createLogger('app');
