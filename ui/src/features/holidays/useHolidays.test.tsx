import { act, renderHook, waitFor } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { CommandError } from '../../core/invoke';
import { useFeatureTogglesStore } from '../../core/settings/featureToggles';
import { applyAuth, authState, signedIn } from '../../test/app';
import { fakeCore } from '../../test/fakeCore';
import type { Holiday, HolidayRange, HolidaySyncOutcome } from './holidaysCommands';
import { useHolidays } from './useHolidays';

const MAY_DAY: Holiday = { id: 'h1', date: '2026-05-01', name: 'Staatsfeiertag', countryCode: 'at' };
const ASCENSION: Holiday = { id: 'h2', date: '2026-05-14', name: 'Christi Himmelfahrt', countryCode: 'at' };
const MAY: HolidayRange = { from: '2026-04-27', to: '2026-06-07' };

/** A core whose stored holidays the test changes; reads and syncs can be made to fail. */
function holidaysCore(options: { outcome?: HolidaySyncOutcome; failReads?: () => boolean } = {}) {
  let stored: Holiday[] = [MAY_DAY];
  const core = fakeCore({
    'holidays.sync': () => {
      if (options.outcome === 'fetched') stored = [MAY_DAY, ASCENSION];
      return { outcome: options.outcome ?? 'throttled', countryCode: 'at', nextSyncAt: null };
    },
    'holidays.getRange': (args) => {
      if (options.failReads?.()) throw new CommandError({ kind: 'DatabaseFailure', code: 'DATABASE_ERROR', message: 'locked', expected: false });
      return stored.filter((h) => h.date >= (args.from as string) && h.date <= (args.to as string));
    },
  });
  return core;
}

describe('useHolidays', () => {
  it('syncs once when the calendar opens and reads the range again after a fetch', async () => {
    applyAuth(signedIn());
    const core = holidaysCore({ outcome: 'fetched' });
    const { result } = renderHook(() => useHolidays(MAY));
    await waitFor(() => expect(result.current).toEqual([MAY_DAY, ASCENSION]));
    expect(core.count('holidays.sync')).toBe(1);
  });

  it('reads every new range; none without a range', async () => {
    applyAuth(signedIn());
    const core = holidaysCore();
    const { result, rerender } = renderHook(({ range }) => useHolidays(range), { initialProps: { range: MAY as HolidayRange | null } });
    await waitFor(() => expect(result.current).toEqual([MAY_DAY]));
    rerender({ range: { from: '2026-06-01', to: '2026-06-30' } });
    await waitFor(() => expect(result.current).toEqual([]));
    expect(core.calls.filter((c) => c.command === 'holidays.getRange').map((c) => c.args.from)).toEqual(['2026-04-27', '2026-06-01']);
    rerender({ range: null });
    expect(result.current).toEqual([]);
  });

  it('the switch off hides them at once and asks nothing; on again shows the stored ones and syncs', async () => {
    applyAuth(signedIn());
    const core = holidaysCore();
    const { result } = renderHook(() => useHolidays(MAY));
    await waitFor(() => expect(result.current).toEqual([MAY_DAY]));
    act(() => useFeatureTogglesStore.setState({ holidaysEnabled: false }));
    expect(result.current).toEqual([]);
    act(() => useFeatureTogglesStore.setState({ holidaysEnabled: true }));
    await waitFor(() => expect(result.current).toEqual([MAY_DAY]));
    expect(core.count('holidays.sync')).toBe(2);
  });

  it('starting switched off or logged out asks the core nothing', () => {
    const core = holidaysCore();
    applyAuth(signedIn());
    useFeatureTogglesStore.setState({ holidaysEnabled: false });
    const off = renderHook(() => useHolidays(MAY));
    expect(off.result.current).toEqual([]);
    off.unmount();
    useFeatureTogglesStore.setState({ holidaysEnabled: true });
    applyAuth(authState());
    expect(renderHook(() => useHolidays(MAY)).result.current).toEqual([]);
    expect(core.calls).toEqual([]);
  });

  it('a failed read keeps the list it had', async () => {
    applyAuth(signedIn());
    let failing = false;
    const core = holidaysCore({ failReads: () => failing });
    const { result, rerender } = renderHook(({ range }) => useHolidays(range), { initialProps: { range: MAY } });
    await waitFor(() => expect(result.current).toEqual([MAY_DAY]));
    failing = true;
    rerender({ range: { from: '2026-04-26', to: '2026-06-06' } });
    await waitFor(() => expect(core.count('holidays.getRange')).toBe(2));
    expect(result.current).toEqual([MAY_DAY]);
  });
});
