import { describe, expect, it, vi } from 'vitest';
import { create } from 'zustand';
import { fakeCore } from '../../test/fakeCore';
import { appEvents, forwardCoreDataReset, registerStoreReset } from './appEvents';

describe('appEvents', () => {
  it('a throwing listener is logged and the others still run; unsubscribed ones do not', () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const seen: string[] = [];
    const offs = [
      appEvents.on('data-reset', () => seen.push('a')),
      appEvents.on('data-reset', () => {
        throw new Error('broken store');
      }),
      appEvents.on('data-reset', () => seen.push('c')),
    ];
    const gone = appEvents.on('data-reset', () => seen.push('gone'));
    gone();
    appEvents.emit('data-reset');
    offs.forEach((off) => off());
    expect(seen).toEqual(['a', 'c']);
    expect(String(error.mock.calls[0]![0])).toContain('[app-events] [user=-] handler for data-reset threw Error: broken store');
  });

  it('the core’s data-reset empties registered state holders and keeps what they choose to keep', () => {
    const core = fakeCore({});
    const useStore = create(() => ({ rows: ['client A'], filter: 'active', loadedFor: 'u1' as string | null }));
    const off = registerStoreReset(useStore, () => ({ rows: [], loadedFor: null }));
    const stop = forwardCoreDataReset();
    core.emit({ type: 'something-else', payload: null });
    expect(useStore.getState().rows).toEqual(['client A']);
    core.emit({ type: 'data-reset', payload: null });
    stop();
    off();
    expect(useStore.getState()).toEqual({ rows: [], filter: 'active', loadedFor: null });
  });
});
