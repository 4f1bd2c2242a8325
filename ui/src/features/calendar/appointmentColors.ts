/** The swatches the appointment form offers, in order; the first is the default. */
export const APPOINTMENT_COLORS = [
  '#2196F3',
  '#4CAF50',
  '#FF9800',
  '#F44336',
  '#9C27B0',
  '#00BCD4',
  '#795548',
  '#607D8B',
  '#E91E63',
  '#3F51B5',
] as const;

export const DEFAULT_APPOINTMENT_COLOR = APPOINTMENT_COLORS[0];
export const PAST_SESSION_COLORS = { background: '#9CA3AF', border: '#6B7280' } as const;
