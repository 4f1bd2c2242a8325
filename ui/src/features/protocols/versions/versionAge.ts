/**
 * How long ago a version was cut, as "42s ago", "5m ago", "3h ago" or "2d ago": whole units,
 * rounded down, the same in every language. A time ahead of the clock counts as now.
 */
export function versionAge(createdAtSeconds: number, nowMs: number): string {
  const seconds = Math.max(0, Math.floor(nowMs / 1000 - createdAtSeconds));
  if (seconds < 60) return `${seconds}s ago`;
  const minutes = Math.floor(seconds / 60);
  if (minutes < 60) return `${minutes}m ago`;
  const hours = Math.floor(minutes / 60);
  if (hours < 24) return `${hours}h ago`;
  return `${Math.floor(hours / 24)}d ago`;
}
