import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { CartesianGrid, Legend, Line, LineChart, ResponsiveContainer, Tooltip, XAxis, YAxis } from 'recharts';
import type { MetricSeries } from './clinicalCommands';
import { metricChartData, type MetricGraphMode } from './metricChartData';

const TICKS = [1, 2, 3, 4, 5, 6, 7, 8, 9, 10];
const MODES: readonly MetricGraphMode[] = ['byDate', 'bySession'];

/** The client's ratings over time, one line per metric; by date or numbered by session. */
export function MetricChart({ history }: { history: MetricSeries[] }) {
  const { t } = useTranslation();
  const [mode, setMode] = useState<MetricGraphMode>('byDate');
  const { lines, rows } = metricChartData(history, mode);
  return (
    <div className="clin-chart">
      <div className="clin-chart-modes" role="group" aria-label={t('profiles.metric_graph_mode')}>
        {MODES.map((m) => (
          <button key={m} type="button" aria-pressed={mode === m} className={mode === m ? 'clin-mode active' : 'clin-mode'} onClick={() => setMode(m)}>
            {m === 'byDate' ? t('profiles.metric_graph_by_date') : t('profiles.metric_graph_by_session')}
          </button>
        ))}
      </div>
      {rows.length === 0 ? (
        <p className="clin-empty">{t('profiles.metric_graph_placeholder')}</p>
      ) : (
        <div className="clin-chart-area" role="img" aria-label={t('profiles.metric_graph_label')}>
          <ResponsiveContainer width="100%" height={260}>
            <LineChart data={rows} margin={{ top: 8, right: 16, bottom: 0, left: -16 }}>
              <CartesianGrid strokeDasharray="3 3" stroke="#e2e8f0" />
              <XAxis dataKey="label" />
              <YAxis domain={[0, 10]} ticks={TICKS} allowDecimals={false} />
              <Tooltip />
              <Legend />
              {lines.map((line) => (
                <Line key={line.key} type="monotone" dataKey={line.key} name={line.name} stroke={line.color} strokeWidth={2} connectNulls dot={{ r: 3 }} />
              ))}
            </LineChart>
          </ResponsiveContainer>
        </div>
      )}
    </div>
  );
}
