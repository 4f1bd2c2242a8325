import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { MetricSeries } from './clinicalCommands';
import { METRIC_COLORS, metricChartData } from './metricChartData';

/** A session instant in the test's zone (Vienna): local day and hour. */
const at = (day: string, hour: number) => new Date(`${day}T${String(hour).padStart(2, '0')}:00:00`).getTime() / 1000;

const series = (name: string, points: [string, number, number][]): MetricSeries => ({
  name,
  points: points.map(([day, hour, value], i) => ({ date: at(day, hour), value, sessionId: `${name}-${i}` })),
});

describe('metric chart data', () => {
  beforeEach(() => {
    vi.stubEnv('TZ', 'Europe/Vienna');
  });
  afterEach(() => {
    vi.unstubAllEnvs();
  });

  const history = () => [
    // Two sessions on 7 March: the later rating of the day is the one drawn.
    series('Stimmung', [
      ['2026-03-07', 9, 4],
      ['2026-03-07', 17, 6],
      ['2026-03-14', 9, 0],
      ['2026-04-02', 9, 8],
    ]),
    series('Suizidalität', [
      ['2026-03-14', 9, 2],
      ['2026-03-07', 9, 0],
    ]),
    // Only "not rated": no line.
    series('Pünktlichkeit', [['2026-03-07', 9, 0]]),
  ];

  it.each([
    {
      mode: 'byDate' as const,
      rows: [
        { label: '7.3', m0: 6 },
        { label: '14.3', m1: 2 },
        { label: '2.4', m0: 8 },
      ],
    },
    {
      mode: 'bySession' as const,
      rows: [
        { label: '#1', m0: 6 },
        { label: '#2', m1: 2 },
        { label: '#3', m0: 8 },
      ],
    },
  ])('$mode: one row per day with a rating, zeros left out', ({ mode, rows }) => {
    const data = metricChartData(history(), mode);
    expect(data.rows).toEqual(rows);
    expect(data.lines).toEqual([
      { key: 'm0', name: 'Stimmung', color: METRIC_COLORS[0] },
      { key: 'm1', name: 'Suizidalität', color: METRIC_COLORS[1] },
    ]);
  });

  it('groups by the local day: 23:30 in Vienna is that day, not the next one in UTC', () => {
    const late = series('Stimmung', [
      ['2026-03-07', 23, 5],
      ['2026-03-08', 0, 7],
    ]);
    expect(metricChartData([late], 'byDate').rows.map((r) => r.label)).toEqual(['7.3', '8.3']);
  });

  it('has nothing to draw when every rating is 0', () => {
    expect(metricChartData([series('Stimmung', [['2026-03-07', 9, 0]])], 'byDate')).toEqual({ lines: [], rows: [] });
  });
});
