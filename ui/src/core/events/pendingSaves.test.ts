import { describe, expect, it, vi } from 'vitest';
import { flushPendingSaves, registerPendingSave } from './pendingSaves';

describe('pending saves', () => {
  it('writes every registered save, even when one of them fails, and forgets unregistered ones', async () => {
    const first = vi.fn(() => Promise.resolve());
    const failing = vi.fn(() => Promise.reject(new Error('disk full')));
    const gone = vi.fn(() => Promise.resolve());
    const unregisterFirst = registerPendingSave(first);
    const unregisterFailing = registerPendingSave(failing);
    registerPendingSave(gone)();

    await flushPendingSaves();
    expect(first).toHaveBeenCalledTimes(1);
    expect(failing).toHaveBeenCalledTimes(1);
    expect(gone).not.toHaveBeenCalled();
    unregisterFirst();
    unregisterFailing();
  });
});
