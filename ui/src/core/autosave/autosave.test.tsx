import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { fakeCore } from '../../test/fakeCore';
import { appEvents } from '../events/appEvents';
import { followCloseRequests } from '../events/pendingSaves';
import { CommandError, invoke } from '../invoke';
import { useAuthStore } from '../session/authStore';
import { RETRY_DELAYS_MS, type AutosaveStatus } from './autosave';
import { useAutosave } from './useAutosave';

const DELAY = 500;
type Change = { name?: string; phone?: string };
type Answer = 'ok' | CommandError | Promise<void>;

const broken = new CommandError({ kind: 'DatabaseFailure', code: 'DATABASE_ERROR', message: 'locked', expected: false });
const refused = new CommandError({ kind: 'ValidationFailure', code: 'VALUE_INVALID', message: 'no', expected: true });
const loggedOut = { status: 'none', user: null, loginMode: null, failure: null, daysUntilOfflineExpiry: null, storedLoginIdentifier: null, migrationStatus: null, preLogoutBackupInProgress: false };

/** A form's autosave against a core whose saves answer from `answers` in turn, then succeed. */
function form(answers: Answer[] = []) {
  const queue = [...answers];
  const core = fakeCore({
    'records.save': async (args) => {
      const next = queue.shift() ?? 'ok';
      if (next instanceof CommandError) throw next;
      if (next !== 'ok') await next;
      return args;
    },
    'auth.logout': () => loggedOut,
    'auth.logoutAll': () => loggedOut,
    'window.closed': () => null,
  });
  const saved: unknown[] = [];
  const statuses: AutosaveStatus[] = [];
  const view = renderHook(({ id }) =>
    useAutosave<Change, unknown>(id, {
      delayMs: DELAY,
      save: (recordId, change) => invoke('records.save', { recordId, ...change }),
      onSaved: (result) => saved.push(result),
    }),
    { initialProps: { id: 'r-1' } },
  );
  view.result.current.subscribe(() => statuses.push(view.result.current.currentStatus()));
  const sent = () => core.calls.filter((c) => c.command === 'records.save').map((c) => c.args);
  const commands = () => core.calls.map((c) => c.command);
  return { core, view, autosave: () => view.result.current, sent, commands, saved, statuses };
}

const wait = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));

describe('autosave', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => {
    vi.useRealTimers();
    appEvents.emit('data-reset');
  });

  it.each([
    {
      name: 'waits for a pause after the last change, then saves the newest value of each changed field once',
      answers: [],
      run: async (f: ReturnType<typeof form>) => {
        f.autosave().change({ name: 'A' });
        await wait(DELAY - 1);
        f.autosave().change({ phone: '0664' });
        await wait(DELAY - 1);
        f.autosave().change({ name: 'Anna' });
        await wait(DELAY - 1);
        expect(f.sent()).toEqual([]);
        await wait(1);
      },
      sent: [{ recordId: 'r-1', name: 'Anna', phone: '0664' }],
      state: 'saved',
    },
    {
      name: 'keeps a failed save and tries again with growing pauses until it goes through',
      answers: [broken, broken],
      run: async (f: ReturnType<typeof form>) => {
        f.autosave().change({ name: 'Anna' });
        await wait(DELAY);
        expect(f.sent()).toHaveLength(1);
        expect(f.autosave().currentStatus()).toEqual({ state: 'failed', error: broken, retrying: true });
        expect(f.autosave().hasPending()).toBe(true);
        await wait(RETRY_DELAYS_MS.first);
        expect(f.sent()).toHaveLength(2);
        await wait(RETRY_DELAYS_MS.first);
        expect(f.sent()).toHaveLength(2); // the second pause is twice as long
        await wait(RETRY_DELAYS_MS.first);
        expect(f.sent()).toHaveLength(3);
        await wait(RETRY_DELAYS_MS.max * 2);
      },
      sent: [1, 2, 3].map(() => ({ recordId: 'r-1', name: 'Anna' })),
      state: 'saved',
    },
    {
      name: '"retry now" sends at once; the failed fields go along, a newer value of the same field wins',
      answers: [broken],
      run: async (f: ReturnType<typeof form>) => {
        f.autosave().change({ name: 'Alt', phone: '1' });
        await wait(DELAY);
        f.autosave().change({ name: 'Neu' });
        await act(() => f.autosave().flush());
        await wait(RETRY_DELAYS_MS.max);
      },
      sent: [
        { recordId: 'r-1', name: 'Alt', phone: '1' },
        { recordId: 'r-1', name: 'Neu', phone: '1' },
      ],
      state: 'saved',
    },
    {
      name: 'a refused value is not tried again: the user has to change it',
      answers: [refused],
      run: async (f: ReturnType<typeof form>) => {
        f.autosave().change({ phone: 'x' });
        await wait(DELAY + RETRY_DELAYS_MS.max);
        expect(f.autosave().currentStatus()).toEqual({ state: 'failed', error: refused, retrying: false });
      },
      sent: [{ recordId: 'r-1', phone: 'x' }],
      state: 'failed',
    },
  ])('$name', async ({ answers, run, sent, state }) => {
    const f = form(answers);
    await run(f);
    expect(f.sent()).toEqual(sent);
    expect(f.autosave().currentStatus().state).toBe(state);
    expect(f.statuses[0]?.state).toBe('saving');
  });

  it('saves of one record go out one after the other, in order', async () => {
    let answerFirst = () => {};
    const f = form([new Promise<void>((resolve) => (answerFirst = resolve))]);
    f.autosave().change({ name: 'Erst' });
    await wait(DELAY);
    f.autosave().change({ name: 'Dann' });
    await wait(DELAY);
    expect(f.sent().map((a) => a.name)).toEqual(['Erst']);
    await act(async () => answerFirst());
    await wait(0);
    expect(f.sent().map((a) => a.name)).toEqual(['Erst', 'Dann']);
    expect(f.saved.map((r) => (r as Change).name)).toEqual(['Erst', 'Dann']);
  });

  it.each([
    ['switching to another record', async (f: ReturnType<typeof form>) => f.view.rerender({ id: 'r-2' })],
    ['leaving the screen', async (f: ReturnType<typeof form>) => f.view.unmount()],
    ['logout', () => useAuthStore.getState().logout()],
    ['logout on all devices', () => useAuthStore.getState().logoutAll()],
    [
      'the window closing',
      async (f: ReturnType<typeof form>) => {
        const close = vi.fn(() => invoke('window.closed'));
        const stop = followCloseRequests(close);
        f.core.emit({ type: 'window.closeRequested', payload: null });
        await vi.advanceTimersByTimeAsync(0);
        stop();
      },
    ],
    ['the page going away', async () => void window.dispatchEvent(new Event('pagehide'))],
  ])('writes a pending change at once on %s, before anything else', async (_what, trigger) => {
    const f = form();
    f.autosave().change({ phone: '0664' });
    await act(async () => {
      await trigger(f);
      await vi.advanceTimersByTimeAsync(0);
    });
    expect(f.sent()).toEqual([{ recordId: 'r-1', phone: '0664' }]);
    expect(f.commands()[0]).toBe('records.save');
    // Nothing is left to save later.
    await wait(DELAY * 2);
    expect(f.sent()).toHaveLength(1);
  });

  it('a data reset discards what is pending and the answer of a save on its way', async () => {
    let answerFirst = () => {};
    const f = form([new Promise<void>((resolve) => (answerFirst = resolve))]);
    f.autosave().change({ name: 'Unterwegs' });
    await wait(DELAY);
    f.autosave().change({ name: 'Wartet' });
    act(() => appEvents.emit('data-reset'));
    await act(async () => answerFirst());
    f.autosave().change({ name: 'Zu spät' });
    await act(() => f.autosave().flush());
    await wait(DELAY + RETRY_DELAYS_MS.max);
    expect(f.sent().map((a) => a.name)).toEqual(['Unterwegs']);
    expect(f.saved).toEqual([]);
    expect(f.autosave().currentStatus().state).toBe('idle');
  });
});
