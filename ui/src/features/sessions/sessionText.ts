/** A calendar day as a local Date at noon, so no zone shift moves it to a neighbouring day. */
export function dayAsLocalDate(day: string): Date {
  const [year, month, date] = day.split('-').map(Number) as [number, number, number];
  return new Date(year, month - 1, date, 12);
}
