import type { MetricSeries } from './clinicalCommands';

export type MetricGraphMode = 'byDate' | 'bySession';

/** Colours in order; metric i takes colour i mod 10. */
export const METRIC_COLORS = ['#3b82f6', '#ef4444', '#22c55e', '#f97316', '#a855f7', '#14b8a6', '#ec4899', '#eab308', '#06b6d4', '#8b5cf6'] as const;

export interface ChartLine {
  key: string;
  name: string;
  color: string;
}

/** One row per x position: its label and each line's value there (absent: no point). */
export type ChartRow = { label: string } & Record<string, number | string>;

export interface MetricChartData {
  lines: ChartLine[];
  rows: ChartRow[];
}

const pad = (n: number) => String(n).padStart(2, '0');

/** The local calendar day of a session instant, as a sortable key and a short label. */
function localDay(seconds: number): { key: string; label: string } {
  const d = new Date(seconds * 1000);
  return { key: `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`, label: `${d.getDate()}.${d.getMonth() + 1}` };
}

/**
 * The chart's rows: one per local day with a rating (0 means "not rated" and is never drawn),
 * ascending; a metric rated twice on one day keeps the later value. By session, the same days
 * are numbered #1, #2, …. Lines are the metrics in the order the history lists them.
 */
export function metricChartData(history: MetricSeries[], mode: MetricGraphMode): MetricChartData {
  const lines: ChartLine[] = history.map((series, i) => ({ key: `m${i}`, name: series.name, color: METRIC_COLORS[i % METRIC_COLORS.length]! }));
  const days = new Map<string, { label: string; values: Record<string, number> }>();
  history.forEach((series, i) => {
    const ordered = [...series.points].sort((a, b) => a.date - b.date);
    for (const point of ordered) {
      if (point.value === 0) continue;
      const { key, label } = localDay(point.date);
      let day = days.get(key);
      if (!day) {
        day = { label, values: {} };
        days.set(key, day);
      }
      day.values[`m${i}`] = point.value;
    }
  });
  const keys = [...days.keys()].sort();
  const rows = keys.map((key, n) => {
    const day = days.get(key)!;
    return { ...day.values, label: mode === 'bySession' ? `#${n + 1}` : day.label } as ChartRow;
  });
  return { lines: rows.length === 0 ? [] : lines.filter((line) => rows.some((row) => line.key in row)), rows };
}
