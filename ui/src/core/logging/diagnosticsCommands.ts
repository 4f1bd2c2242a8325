import { invoke } from '../invoke';

export interface PageLogRecord {
  level: 'info' | 'warn' | 'error';
  scope: string;
  message: string;
  /** The same record this many times in a row. */
  repeats?: number;
  error?: { name: string; message: string };
  /** About a failure the core answered: it reported it already where it arose, if at all. */
  coreFailure?: boolean;
}

export interface PageSpan {
  op: 'pageload' | 'navigation';
  /** The route pattern ("/profiles/:profileId"), never an address with ids or search terms. */
  name: string;
  startMs: number;
  durationMs: number;
}

export interface DiagnosticsConfig {
  /** Whether an error-reporting address is configured; without one there is no feedback form. */
  reporting: boolean;
  /** Whether the host can capture the window for a feedback screenshot. */
  screenshot: boolean;
  sampleRate: number;
}

export const diagnosticsConfig = () => invoke<DiagnosticsConfig>('diagnostics.config');
export const sendPageLog = (records: PageLogRecord[], dropped: number) =>
  invoke<{ written: number; dropped: number }>('diagnostics.log', { records, dropped });
export const sendPageSpans = (spans: PageSpan[]) => invoke<{ sent: number }>('diagnostics.trace', { spans });
export const sendFeedback = (feedback: { message: string; email?: string; screenshot: boolean }) =>
  invoke<null>('diagnostics.sendFeedback', feedback);
